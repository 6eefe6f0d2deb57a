#include "series/BarBatch.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "render/GLRenderer.h"

namespace {

// Shapes kept per group before the cache starts afresh (each bevel edit makes a new one).
constexpr size_t kMostMeshes = 256;

}  // namespace

const CBarMesh* CBarBatch::Mesh(float width, float horizontalBevel, float verticalBevel, int steps,
                                bool plain, int cornerSteps) {
  if (plain) horizontalBevel = verticalBevel = 0.0f, steps = 0;
  cornerSteps = cornerSteps < 0 ? steps : std::min(cornerSteps, steps);
  auto matches = [&](const MeshEntry& e) {
    return e.Width == width && e.HorizontalBevel == horizontalBevel &&
           e.VerticalBevel == verticalBevel && e.Steps == steps && e.Plain == plain &&
           e.CornerSteps == cornerSteps;
  };
  // Bars of one series come one after another and share the shape.
  if (LastMesh < Meshes.size() && matches(Meshes[LastMesh])) return Meshes[LastMesh].Shape.get();
  for (size_t i = 0; i < Meshes.size(); ++i)
    if (matches(Meshes[i])) {
      LastMesh = i;
      return Meshes[i].Shape.get();
    }
  auto shape = std::make_unique<CBarMesh>();
  if (!shape->Build(width, horizontalBevel, verticalBevel, steps, plain, cornerSteps))
    return nullptr;
  Meshes.push_back({width, horizontalBevel, verticalBevel, steps, plain, cornerSteps,
                    std::move(shape), {}, {}});
  LastMesh = Meshes.size() - 1;
  return Meshes.back().Shape.get();
}

void CBarBatch::Begin(bool picking, bool facesLitEvenly) {
  Picking = picking;
  LitEvenly = facesLitEvenly;
  if (Meshes.size() > kMostMeshes) {
    Meshes.clear();
    Reset();
  }
  Layers[picking ? 1 : 0].Pending.clear();
}

bool CBarBatch::FacesLitEvenly() {
  if (!glIsEnabled(GL_LIGHTING)) return true;
  GLint localViewer = 0;
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
  if (localViewer != 0) return false;
  GLint lights = 0;
  glGetIntegerv(GL_MAX_LIGHTS, &lights);
  for (GLint i = 0; i < lights; ++i) {
    const GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
    if (!glIsEnabled(light)) continue;
    GLfloat position[4] = {};
    glGetLightfv(light, GL_POSITION, position);
    if (position[3] != 0.0f) return false;  // a light at a point reaches each corner otherwise
  }
  return true;
}

CBarBatch::MeshEntry* CBarBatch::EntryOf(const CBarMesh* shape) {
  if (LastMesh < Meshes.size() && Meshes[LastMesh].Shape.get() == shape) return &Meshes[LastMesh];
  for (size_t i = 0; i < Meshes.size(); ++i)
    if (Meshes[i].Shape.get() == shape) {
      LastMesh = i;
      return &Meshes[i];
    }
  return nullptr;
}

const CBarMesh* CBarBatch::OutlineOf(const CBarMesh* shape) {
  MeshEntry* entry = EntryOf(shape);
  if (entry == nullptr) return shape;  // not one of this batch's shapes: drawn as it is
  if (!entry->Outline) {
    entry->Outline = std::make_unique<CBarMesh>();
    entry->Outline->BuildOutline(*entry->Shape);
  }
  return entry->Outline.get();
}

const CBarMesh* CBarBatch::FlatOf(const CBarMesh* shape) {
  MeshEntry* entry = EntryOf(shape);
  if (entry == nullptr) return shape;
  if (!entry->Flat) {
    entry->Flat = std::make_unique<CBarMesh>();
    entry->Flat->BuildFlat(*entry->Shape);
  }
  return entry->Flat->FlatShaded ? entry->Flat.get() : shape;
}

void CBarBatch::Add(const BarInstance& bar) {
  if (bar.Mesh == nullptr) return;
  if (Picking) {
    Layers[1].Pending.push_back(bar);
    Layers[1].Pending.back().Mesh = OutlineOf(bar.Mesh);
    return;
  }
  Layers[0].Pending.push_back(bar);
  // One colour over the whole bar, no texture: every face shows one colour, its face's.
  if (LitEvenly && bar.Mesh->Plain && bar.Texture == 0 &&
      std::equal(bar.Bottom, bar.Bottom + 4, bar.Top))
    Layers[0].Pending.back().Mesh = FlatOf(bar.Mesh);
}

void CBarBatch::Reset() {
  for (Layer& layer : Layers) {
    layer.Built.clear();
    layer.Released = false;
    layer.Runs.clear();
    layer.List = 0;
    layer.ListCurrent = false;
  }
}

void CBarBatch::DeleteLists() {
  for (Layer& layer : Layers) {
    if (layer.List != 0) glDeleteLists(layer.List, 1);
    layer.List = 0;
    layer.ListCurrent = false;
  }
}

bool CBarBatch::SameStructure(const Layer& layer) {
  if (layer.Pending.size() != layer.Built.size()) return false;
  for (size_t i = 0; i < layer.Pending.size(); ++i) {
    const BarInstance& a = layer.Pending[i];
    const BarInstance& b = layer.Built[i];
    if (a.Mesh != b.Mesh || a.Texture != b.Texture || a.Transparent != b.Transparent ||
        Mirrored(a) != Mirrored(b))
      return false;
  }
  return true;
}

void CBarBatch::Rebuild(Layer& layer) {
  const size_t count = layer.Pending.size();
  layer.Order.resize(count);
  for (size_t i = 0; i < count; ++i) layer.Order[i] = static_cast<uint32_t>(i);
  // Opaque bars before transparent ones, each grouped by texture; otherwise in layout order.
  std::stable_sort(layer.Order.begin(), layer.Order.end(), [&layer](uint32_t a, uint32_t b) {
    const BarInstance& x = layer.Pending[a];
    const BarInstance& y = layer.Pending[b];
    if (x.Transparent != y.Transparent) return y.Transparent;
    if (x.Texture != y.Texture) return x.Texture < y.Texture;
    if (Mirrored(x) != Mirrored(y)) return Mirrored(x) < Mirrored(y);
    return Flat(x) < Flat(y);
  });

  layer.FirstVertex.resize(count);
  layer.FirstIndex.resize(count);
  size_t vertices = 0, indices = 0;
  for (uint32_t i : layer.Order) {
    layer.FirstVertex[i] = static_cast<uint32_t>(vertices);
    layer.FirstIndex[i] = static_cast<uint32_t>(indices);
    vertices += layer.Pending[i].Mesh->VertexCount();
    indices += layer.Pending[i].Mesh->Index.size();
  }
  if (Picking) layer.Bounds.resize(6 * count);
  layer.Positions.resize(3 * vertices);
  if (Picking) {
    layer.PickColors.resize(4 * vertices);
  } else {
    layer.Colors.resize(4 * vertices);
    layer.Normals.resize(3 * vertices);
    layer.TexCoords.resize(2 * vertices);
  }
  layer.Indices.resize(indices);
  layer.Runs.clear();
  size_t next = 0;
  for (size_t k = 0; k < count; ++k) {
    const uint32_t i = layer.Order[k];
    const BarInstance& bar = layer.Pending[i];
    if (layer.Runs.empty() || layer.Runs.back().Texture != bar.Texture ||
        layer.Runs.back().Transparent != bar.Transparent ||
        layer.Runs.back().Mirrored != Mirrored(bar) || layer.Runs.back().Flat != Flat(bar))
      layer.Runs.push_back({bar.Texture, bar.Transparent, Mirrored(bar), Flat(bar),
                            static_cast<uint32_t>(next), 0, static_cast<uint32_t>(k), 0});
    const uint32_t first = layer.FirstVertex[i];
    for (uint32_t index : bar.Mesh->Index) layer.Indices[next++] = first + index;
    layer.Runs.back().IndexCount += static_cast<uint32_t>(bar.Mesh->Index.size());
    ++layer.Runs.back().BarCount;
    WriteBar(layer, i);
  }
  layer.Built = layer.Pending;
  layer.Released = false;
}

void CBarBatch::WriteBar(Layer& layer, size_t index) {
  const BarInstance& bar = layer.Pending[index];
  const uint32_t firstVertex = layer.FirstVertex[index];
  const CBarMesh& mesh = *bar.Mesh;
  const double s = bar.Scale;
  const double sign = bar.Value > 0.0 ? 1.0 : -1.0;
  const double g = std::fabs(bar.Value) / s;
  const double c = mesh.CapHeight;
  // A bar lower than its bevel shows only the cap, squashed to the bar's height; its walls
  // collapse onto the base.
  const bool capOnly = !mesh.Plain && c > g;
  const double capScale = capOnly ? g / c : 1.0;
  const double capBase = capOnly ? 0.0 : g - c;
  const float capTexBase = bar.BuiltHeight - static_cast<float>(mesh.CapHeight);
  const bool gradient = !std::equal(bar.Bottom, bar.Bottom + 4, bar.Top);

  float* position = layer.Positions.data() + 3 * static_cast<size_t>(firstVertex);
  float* colour = Picking ? nullptr : layer.Colors.data() + 4 * static_cast<size_t>(firstVertex);
  uint8_t* pickColour =
      Picking ? layer.PickColors.data() + 4 * static_cast<size_t>(firstVertex) : nullptr;
  uint8_t pickBytes[4];
  for (int k = 0; k < 4; ++k)
    pickBytes[k] = static_cast<uint8_t>(std::lround(std::clamp(bar.Bottom[k], 0.0f, 1.0f) * 255));
  float* normal = Picking ? nullptr : layer.Normals.data() + 3 * static_cast<size_t>(firstVertex);
  float* tex = Picking ? nullptr : layer.TexCoords.data() + 2 * static_cast<size_t>(firstVertex);
  float* low = Picking ? layer.Bounds.data() + 6 * index : nullptr;
  float* high = Picking ? low + 3 : nullptr;

  for (size_t v = 0; v < mesh.VertexCount(); ++v) {
    const float* p = &mesh.Position[3 * v];
    const BarVertexPart part = mesh.Part[v];
    // Height above the base, in scene units (negative bars hang below it).
    double rise = 0.0;
    double normalY = mesh.Normal[3 * v + 1];
    float t = 0.0f;
    if (mesh.Plain) {
      rise = bar.Value * p[1];
      // The normal as the box's stretch turns it: n scaled by the inverse of (s, value, s).
      if (bar.Value != 0.0) normalY *= s / bar.Value;
      t = part == BarVertexPart::PlainTop ? mesh.TexT[v] : -mesh.TexT[v];
    } else if (part == BarVertexPart::Wall) {
      rise = capOnly ? 0.0 : sign * s * (g - c) * p[1];
      normalY *= sign;  // the foot faces down, or up on a bar hanging below the base
      t = -bar.SideHeight * mesh.TexT[v];
    } else {
      rise = sign * s * (capBase + capScale * p[1]);
      normalY = capScale > 0.0 ? sign * normalY / capScale : sign * normalY;
      t = part == BarVertexPart::CapApex ? -(bar.BuiltHeight + mesh.Width / 2.0f)
                                         : -(capTexBase + mesh.TexT[v]);
    }
    position[0] = static_cast<float>(bar.X + s * p[0]);
    position[1] = static_cast<float>(bar.Y + rise);
    position[2] = static_cast<float>(bar.Z + s * p[2]);
    if (low != nullptr)
      for (int k = 0; k < 3; ++k) {
        low[k] = v == 0 ? position[k] : std::min(low[k], position[k]);
        high[k] = v == 0 ? position[k] : std::max(high[k], position[k]);
      }
    position += 3;

    if (pickColour != nullptr) {
      std::copy(pickBytes, pickBytes + 4, pickColour);
      pickColour += 4;
      continue;
    }
    if (!gradient) {
      std::copy(bar.Bottom, bar.Bottom + 4, colour);
    } else {
      double f = bar.Value != 0.0 ? rise / bar.Value : 0.0;
      f = std::clamp(f, 0.0, 1.0);
      for (int k = 0; k < 4; ++k)
        colour[k] = static_cast<float>(bar.Bottom[k] + (bar.Top[k] - bar.Bottom[k]) * f);
    }
    colour += 4;

    if (normal != nullptr) {
      normal[0] = mesh.Normal[3 * v];
      normal[1] = static_cast<float>(normalY);
      normal[2] = mesh.Normal[3 * v + 2];
      normal += 3;
      tex[0] = mesh.TexS[v];
      tex[1] = t;
      tex += 2;
    }
  }
}

void CBarBatch::Draw(bool texturesOff, const std::function<uint32_t()>& newList) {
  Layer& layer = Layers[Picking ? 1 : 0];
  if (layer.Pending.empty()) return;
  bool changed = false;
  if (layer.Released) {
    // The vertices went once their draw was recorded: a change, or a new record, writes them all.
    const bool same = layer.Pending == layer.Built;
    if (!same || !layer.ListCurrent || layer.ListTexturesOff != texturesOff) {
      Rebuild(layer);
      changed = !same;
    }
  } else if (!SameStructure(layer)) {
    Rebuild(layer);
    changed = true;
  } else {
    for (size_t i = 0; i < layer.Pending.size(); ++i) {
      if (layer.Pending[i] == layer.Built[i]) continue;
      WriteBar(layer, i);
      layer.Built[i] = layer.Pending[i];
      changed = true;
    }
  }
  if (changed || layer.ListTexturesOff != texturesOff) layer.ListCurrent = false;
  if (Picking && SubmitPicksInBox(layer)) return;

  // Recording costs the driver several draws. Arrays written in this pass (new data, an edit, a
  // drag under way) are drawn straight; they are recorded by the first pass that finds them as
  // they were.
  if (changed) {
    Submit(layer, texturesOff);
    return;
  }

  if (!layer.ListCurrent && layer.List == 0 && newList) layer.List = newList();
  if (layer.List == 0) {
    Submit(layer, texturesOff);
    return;
  }
  if (!layer.ListCurrent) {
    glNewList(layer.List, GL_COMPILE);
    Submit(layer, texturesOff);
    glEndList();
    layer.ListCurrent = true;
    layer.ListTexturesOff = texturesOff;
    // Picks draw from their arrays (only the bars near the pick).
    if (!Picking) ReleaseVertices(layer);
  }
  glCallList(layer.List);
}

void CBarBatch::ReleaseVertices(Layer& layer) {
  // The record holds its own copy; the bar instances stay to tell a change.
  std::vector<float>().swap(layer.Positions);
  std::vector<float>().swap(layer.Normals);
  std::vector<float>().swap(layer.TexCoords);
  std::vector<float>().swap(layer.Colors);
  std::vector<uint32_t>().swap(layer.Indices);
  layer.Released = true;
}

bool CBarBatch::SubmitPicksInBox(const Layer& layer) {
  if (!glIsEnabled(GL_SCISSOR_TEST)) return false;
  GLint box[4] = {}, viewport[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLdouble model[16], projection[16], m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += projection[4 * k + r] * model[4 * c + k];
      m[4 * c + r] = sum;
    }
  // A pixel's margin around the box: edges are rasterised by pixel centres, and the bounds are
  // of the vertices as floats.
  const double left = box[0] - 1.0, right = box[0] + box[2] + 1.0;
  const double bottom = box[1] - 1.0, top = box[1] + box[3] + 1.0;
  // Whether the bar's box of bounds can reach the scissor box on the window (conservatively: a
  // corner behind the eye counts as reaching it).
  const auto reaches = [&](const float* bounds) {
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (int corner = 0; corner < 8; ++corner) {
      const double x = bounds[(corner & 1) ? 3 : 0];
      const double y = bounds[(corner & 2) ? 4 : 1];
      const double z = bounds[(corner & 4) ? 5 : 2];
      const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
      if (!(w > 1e-12)) return true;
      const double wx = viewport[0] + (1.0 + (m[0] * x + m[4] * y + m[8] * z + m[12]) / w) *
                                          viewport[2] / 2.0;
      const double wy = viewport[1] + (1.0 + (m[1] * x + m[5] * y + m[9] * z + m[13]) / w) *
                                          viewport[3] / 2.0;
      x0 = std::min(x0, wx);
      x1 = std::max(x1, wx);
      y0 = std::min(y0, wy);
      y1 = std::max(y1, wy);
    }
    return !(x1 < left || x0 > right || y1 < bottom || y0 > top);
  };

  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, layer.Positions.data());
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, layer.PickColors.data());
  CGLRenderer::SetFlatPickState();
  for (const Run& run : layer.Runs) {
    PickIndices.clear();
    for (uint32_t k = run.FirstBar; k < run.FirstBar + run.BarCount; ++k) {
      const uint32_t i = layer.Order[k];
      if (!reaches(layer.Bounds.data() + 6 * static_cast<size_t>(i))) continue;
      const uint32_t* first = layer.Indices.data() + layer.FirstIndex[i];
      PickIndices.insert(PickIndices.end(), first, first + layer.Built[i].Mesh->Index.size());
    }
    if (PickIndices.empty()) continue;
    CullHiddenFaces(run);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(PickIndices.size()), GL_UNSIGNED_INT,
                   PickIndices.data());
  }
  glPopClientAttrib();
  glPopAttrib();
  return true;
}

// A bar is a closed solid: from outside, only the faces turned towards the eye can show, so an
// opaque bar's other faces need not be rasterised at all. A bar hanging below the base is its
// shape mirrored, which turns its faces' winding. A transparent bar shows its far side through
// its near one and keeps every face.
void CBarBatch::CullHiddenFaces(const Run& run) {
  if (run.Transparent) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(run.Mirrored ? GL_FRONT : GL_BACK);
}

void CBarBatch::Submit(const Layer& layer, bool texturesOff) const {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, layer.Positions.data());
  glEnableClientState(GL_COLOR_ARRAY);
  if (Picking)
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, layer.PickColors.data());
  else
    glColorPointer(4, GL_FLOAT, 0, layer.Colors.data());
  if (Picking) {
    CGLRenderer::SetFlatPickState();
    for (const Run& run : layer.Runs) {
      CullHiddenFaces(run);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.IndexCount), GL_UNSIGNED_INT,
                     layer.Indices.data() + run.FirstIndex);
    }
  } else {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, layer.Normals.data());
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, layer.TexCoords.data());
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    GLint shadeModel = GL_SMOOTH;
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    for (const Run& run : layer.Runs) {
      if (run.Texture != 0 && !texturesOff)
        glEnable(GL_TEXTURE_2D);
      else
        glDisable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(run.Texture));
      if (run.Transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      CullHiddenFaces(run);
      glShadeModel(run.Flat ? GL_FLAT : static_cast<GLenum>(shadeModel));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.IndexCount), GL_UNSIGNED_INT,
                     layer.Indices.data() + run.FirstIndex);
    }
  }
  glPopClientAttrib();
  glPopAttrib();
}
