// The window object that shows charts: owns the texture table shared by every chart it shows and
// gives access to the renderer.
#pragma once

#include <cstddef>

#include "chart/TextureTable.h"
#include "data/TextureReferences.h"

class CGLRenderer;

class CChartWindow : public ITextureReferences {
 public:
  CChartWindow() = default;
  ~CChartWindow() override = default;
  CChartWindow(const CChartWindow&) = delete;
  CChartWindow& operator=(const CChartWindow&) = delete;

  CGLRenderer* Renderer() const { return RendererPtr; }
  // Not owned; the texture table draws with the same renderer.
  void SetRenderer(CGLRenderer* renderer);

  // Texture table operations.
  int AcquireTexture(const char* name) override;
  int ReleaseTextureRef(int id, int count);
  bool GetTextureName(int id, char* buffer, size_t capacity) const override;
  // One reference given back (what data sources use).
  void ReleaseTexture(int id) override { ReleaseTextureRef(id, 1); }
  bool GetTextureSize(int id, int& width, int& height) const;
  int AllocateDisplayLists(int n);

  CTextureTable TextureTable;

 private:
  CGLRenderer* RendererPtr = nullptr;
};
