// The chart window's shared textures: 64 entries, each a picture file name, a reference count, a
// GL texture name and the decoded picture (kept for re-uploading into a new GL context), plus the
// window's display-list allocator and its glyph atlases.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "render/GlyphAtlas.h"
#include "render/RgbImage.h"

class CGLRenderer;

class CTextureTable {
 public:
  static constexpr int kEntryCount = 64;
  static constexpr int kNameCapacity = 128;

  CTextureTable();
  ~CTextureTable();
  CTextureTable(const CTextureTable&) = delete;
  CTextureTable& operator=(const CTextureTable&) = delete;

  // Not owned. Without a GL-capable renderer the texture operations do nothing.
  void SetRenderer(CGLRenderer* renderer);
  CGLRenderer* Renderer() const { return RendererPtr; }
  // Where bare texture names are looked up (the program directory's "Textures").
  void SetTexturesDirectory(const std::string& directory);
  const std::string& TexturesDirectory() const { return Directory; }

  int AcquireTexture(const char* name);
  // Entry index while still referenced, 0 when freed, 64 when no entry has the id.
  int ReleaseTextureRef(int id, int count);
  // Copies the entry's name into buffer (capacity characters with terminator); false and "" when
  // no entry has the id.
  bool GetTextureName(int id, char* buffer, size_t capacity) const;
  bool GetTextureSize(int id, int& width, int& height) const;
  void ReuploadTextures();
  void DeleteTextures();
  int AllocateDisplayLists(int n);
  // Deletes, in the current context, the textures and every display list the window made there
  // (the ids stay as they are): for a context that outlives its use by this window.
  void DeleteContextObjects();

  // The glyph atlases the window's text elements share in the current context.
  CGlyphAtlasCache& GlyphAtlases() { return Atlases; }

  // Inspection for callers that need it (texture page, tests).
  int ReferenceCount(int id) const;

 private:
  CGlyphAtlasCache Atlases;
  struct Entry {
    int RefCount = 0;
    unsigned GlId = 0;
    char Name[kNameCapacity] = {};
    std::unique_ptr<RgbImage> Image;
  };
  // A picture file that could not be read, as it was then: it is not read (and its message not
  // shown) again until the file changes.
  struct UnreadableFile {
    std::string Path;
    unsigned long long Device = 0, Inode = 0, Size = 0;
    long long Modified = 0, Changed = 0;  // nanoseconds
    bool operator==(const UnreadableFile&) const = default;
  };
  // The file a picture name stands for, looked up in directory ("" = the current one) as the
  // picture loader does; false when there is none.
  static bool IdentifyFile(const std::string& directory, const std::string& name,
                           UnreadableFile& file);
  bool GlCapable() const;
  void FreeEntry(Entry& entry);

  CGLRenderer* RendererPtr = nullptr;
  std::string Directory;
  Entry Entries[kEntryCount];
  std::vector<UnreadableFile> Unreadable;
  int ListCounter = 1;
  // The display list ids handed out since the context's objects last went (0: none). The driver
  // hands out ids above every one it gave before, deleted or not, so these bound this window's
  // lists in the context.
  unsigned LowestList = 0, HighestList = 0;
};
