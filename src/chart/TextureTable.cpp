#include "chart/TextureTable.h"

#include <GL/gl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Errors.h"
#include "base/Paths.h"
#include "render/GLRenderer.h"

namespace {

void LowerAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace

// The program's Textures directory from the start, so that a chart built before the owner names
// one (the surface's default style looks for a picture) finds the pictures.
CTextureTable::CTextureTable() : Directory(::TexturesDirectory()) {}

// GL objects are not touched here: the context may already be gone. The owner calls
// DeleteTextures while its context is current.
CTextureTable::~CTextureTable() = default;

void CTextureTable::SetRenderer(CGLRenderer* renderer) { RendererPtr = renderer; }

void CTextureTable::SetTexturesDirectory(const std::string& directory) { Directory = directory; }

bool CTextureTable::IdentifyFile(const std::string& directory, const std::string& name,
                                 UnreadableFile& file) {
  // Looked up as the picture loader looks it up; a file name beginning with '.' is never read.
  const size_t slash = name.rfind('/');
  if (name.compare(slash == std::string::npos ? 0 : slash + 1, 1, ".") == 0) return false;
  file.Path = FindFileNoCase(directory, name);
  struct stat st;
  if (file.Path.empty() || stat(file.Path.c_str(), &st) != 0) return false;
  file.Device = st.st_dev;
  file.Inode = st.st_ino;
  file.Size = static_cast<unsigned long long>(st.st_size);
  file.Modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  file.Changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  return true;
}

bool CTextureTable::GlCapable() const { return RendererPtr && RendererPtr->IsGLCapable(); }

void CTextureTable::FreeEntry(Entry& entry) {
  if (entry.GlId != 0) {
    GLuint id = entry.GlId;
    glDeleteTextures(1, &id);
  }
  entry.RefCount = 0;
  entry.GlId = 0;
  std::memset(entry.Name, 0, sizeof entry.Name);
  entry.Image.reset();
}

int CTextureTable::AcquireTexture(const char* name) {
  if (!name) return 0;
  std::string lowered(name);
  LowerAscii(lowered);
  if (!GlCapable()) return 0;
  // A longer name would not fit the entry; cutting it could name another picture.
  if (lowered.size() >= static_cast<size_t>(kNameCapacity)) return 0;

  for (Entry& entry : Entries) {
    if (entry.RefCount > 0 && lowered == entry.Name) {
      ++entry.RefCount;
      return static_cast<int>(entry.GlId);
    }
  }

  Entry* slot = nullptr;
  for (Entry& entry : Entries) {
    if (entry.RefCount <= 0) {
      slot = &entry;
      break;
    }
  }
  if (!slot) return 0;
  FreeEntry(*slot);

  // A bare name is taken from the textures directory; the current directory is never changed.
  const bool bare = !IsPathWithDir(lowered.c_str());
  if (bare && !DirectoryExists(Directory.c_str())) {
    SetLastErrorCode(ERR_NO_TEXTURE_DIR);
    return 0;
  }

  // A picture that could not be read has told the user so once; unchanged, it fails quietly.
  const std::string directory = bare ? Directory : std::string();
  UnreadableFile file;
  const bool exists = IdentifyFile(directory, lowered, file);
  if (exists && std::find(Unreadable.begin(), Unreadable.end(), file) != Unreadable.end()) return 0;

  std::unique_ptr<RgbImage> image = RendererPtr->LoadTextureImage(lowered.c_str(), directory);
  if (!image) {
    if (exists) {
      std::erase_if(Unreadable, [&](const UnreadableFile& old) { return old.Path == file.Path; });
      Unreadable.push_back(file);
    }
    return 0;
  }

  GLuint id = 0;
  RendererPtr->UploadTexture(image.get(), id, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT);
  if (id == 0) return 0;  // no texture name could be had: the entry stays free

  std::memcpy(slot->Name, lowered.c_str(), lowered.size() + 1);
  slot->GlId = id;
  slot->Image = std::move(image);
  slot->RefCount = 1;
  return static_cast<int>(id);
}

int CTextureTable::ReleaseTextureRef(int id, int count) {
  for (int i = 0; i < kEntryCount; ++i) {
    Entry& entry = Entries[i];
    if (id == 0 || entry.GlId != static_cast<unsigned>(id)) continue;
    entry.RefCount -= count;
    if (entry.RefCount > 0) return i;
    FreeEntry(entry);
    return 0;
  }
  return kEntryCount;
}

bool CTextureTable::GetTextureName(int id, char* buffer, size_t capacity) const {
  if (buffer && capacity > 0) buffer[0] = '\0';
  for (const Entry& entry : Entries) {
    if (id == 0 || entry.GlId != static_cast<unsigned>(id)) continue;
    if (buffer && capacity > 0) {
      size_t n = std::min(std::strlen(entry.Name), capacity - 1);
      std::memcpy(buffer, entry.Name, n);
      buffer[n] = '\0';
    }
    return true;
  }
  return false;
}

bool CTextureTable::GetTextureSize(int id, int& width, int& height) const {
  width = height = 256;
  for (const Entry& entry : Entries) {
    if (id == 0 || entry.GlId != static_cast<unsigned>(id)) continue;
    if (entry.Image) {
      width = entry.Image->Width;
      height = entry.Image->Height;
    }
    return true;
  }
  return false;
}

int CTextureTable::ReferenceCount(int id) const {
  for (const Entry& entry : Entries) {
    if (id != 0 && entry.GlId == static_cast<unsigned>(id)) return entry.RefCount;
  }
  return 0;
}

void CTextureTable::ReuploadTextures() {
  // Atlases are made again in the new context when text asks for them.
  Atlases.Forget();
  if (!GlCapable()) return;
  // Names are generated in increasing order until each stored id has been handed out, so that
  // later generations do not collide with the ids the elements hold; the names generated on the
  // way that no entry uses are given back. Only names generated here are deleted.
  std::vector<GLuint> used;
  std::vector<GLuint> generated;
  GLuint last = 0;
  for (Entry& entry : Entries) {
    if (entry.GlId == 0) continue;
    used.push_back(entry.GlId);
    while (last < entry.GlId) {
      GLuint name = 0;
      glGenTextures(1, &name);
      if (name <= last) break;  // not handed out in order (or no context): stop generating
      generated.push_back(name);
      last = name;
    }
    GLuint id = entry.GlId;
    RendererPtr->UploadTexture(entry.Image.get(), id, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT);
  }
  for (GLuint name : generated) {
    if (std::find(used.begin(), used.end(), name) == used.end()) glDeleteTextures(1, &name);
  }
}

void CTextureTable::DeleteTextures() {
  if (GlCapable()) {
    for (Entry& entry : Entries) {
      if (entry.GlId != 0 && glIsTexture(entry.GlId)) {
        GLuint id = entry.GlId;
        glDeleteTextures(1, &id);
      }
    }
  }
  for (Entry& entry : Entries) {
    entry.GlId = 0;  // already deleted above (or not a texture of this context)
    FreeEntry(entry);
  }
}

int CTextureTable::AllocateDisplayLists(int n) {
  if (!GlCapable()) return ListCounter++;
  const GLuint base = glGenLists(n);
  if (base != 0 && n > 0) {
    LowestList = LowestList == 0 ? base : std::min(LowestList, base);
    HighestList = std::max(HighestList, base + static_cast<GLuint>(n) - 1);
  }
  return static_cast<int>(base);
}

void CTextureTable::DeleteContextObjects() {
  if (!GlCapable()) return;
  Atlases.Release();
  for (Entry& entry : Entries) {
    if (entry.GlId == 0) continue;
    GLuint id = entry.GlId;
    glDeleteTextures(1, &id);
  }
  // Only the ids handed out since the last time: deleting every id from 1 would cost more with
  // each export, as the ids grow. The probe is the next id and goes too.
  const GLuint probe = glGenLists(1);
  const GLuint top = std::max(probe, HighestList);
  const GLuint low = LowestList != 0 ? LowestList : top;
  if (low != 0) glDeleteLists(low, static_cast<GLsizei>(top - low + 1));
  LowestList = HighestList = 0;
}
