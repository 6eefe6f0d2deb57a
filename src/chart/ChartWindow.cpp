#include "chart/ChartWindow.h"

void CChartWindow::SetRenderer(CGLRenderer* renderer) {
  RendererPtr = renderer;
  TextureTable.SetRenderer(renderer);
}

int CChartWindow::AcquireTexture(const char* name) { return TextureTable.AcquireTexture(name); }

int CChartWindow::ReleaseTextureRef(int id, int count) {
  return TextureTable.ReleaseTextureRef(id, count);
}

bool CChartWindow::GetTextureName(int id, char* buffer, size_t capacity) const {
  return TextureTable.GetTextureName(id, buffer, capacity);
}

bool CChartWindow::GetTextureSize(int id, int& width, int& height) const {
  return TextureTable.GetTextureSize(id, width, height);
}

int CChartWindow::AllocateDisplayLists(int n) { return TextureTable.AllocateDisplayLists(n); }
