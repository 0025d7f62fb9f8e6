// The .ASE importer and the mesh compiler of the authoring path.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "inc/config/token_file.h"
#include "inc/math/plane.h"
#include "inc/math/vec3.h"
#include "inc/startup/fatal_stop.h"
#include "obj3d/compiled_mesh.h"

namespace {

// The order matters twice: Lookup turns a position in kKeywords straight into a value of this
// enum, and ParseAse tests the range kVertex to kCFace. kNoKeyword is both the number of keywords
// and the answer for an unknown one.
enum AseKeyword {
  kNumSubMtls, kMaterialName, kNodeName, kNumVertex, kNumFaces, kVertex, kFace, kNumTVertex,
  kTVert, kNumTVFaces, kTFace, kNumCVertex, kVertCol, kCFace, kLightObject, kTmPos,
  kLightIntens, kLightColor, kLightRayBias, kNoKeyword
};
const char* const kKeywords[] = {
    "*NUMSUBMTLS",     "*MATERIAL_NAME",   "*NODE_NAME",       "*MESH_NUMVERTEX",
    "*MESH_NUMFACES",  "*MESH_VERTEX",     "*MESH_FACE",       "*MESH_NUMTVERTEX",
    "*MESH_TVERT",     "*MESH_NUMTVFACES", "*MESH_TFACE",      "*MESH_NUMCVERTEX",
    "*MESH_VERTCOL",   "*MESH_CFACE",      "*LIGHTOBJECT",     "*TM_POS",
    "*LIGHT_INTENS",   "*LIGHT_COLOR",     "*LIGHT_RAYBIAS",
};

AseKeyword Lookup(const char* token) {
  for (int i = 0; i < kNoKeyword; ++i) {
    if (strcasecmp(token, kKeywords[i]) == 0) return static_cast<AseKeyword>(i);
  }
  return kNoKeyword;
}

std::string Upper(std::string s) {
  // toupper is undefined for negative values, which a plain char above 127 can be, hence the cast.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A missing token reads as 0. atoi stops at the first character that is no digit, so an index
// written as "12:" reads as 12.
int Int(const TokenLine& t, int i) {
  const char* s = t.Get(i);
  return s ? std::atoi(s) : 0;
}
// A number past float's range reads as 0, as an unreadable one does.
float Float(const TokenLine& t, int i) {
  const char* s = t.Get(i);
  const double v = s ? std::atof(s) : 0.0;
  return std::fabs(v) <= FLT_MAX ? static_cast<float>(v) : 0.0f;
}

// Tokens first .. first + n - 1 as finite floats of at most limit in size; false (and a
// message naming the line's keyword) when any is not, so the line is ignored.
bool Numbers(const TokenLine& t, int first, int n, float limit, float* out) {
  for (int k = 0; k < n; ++k) {
    const char* s = t.Get(first + k);
    const double v = s ? std::atof(s) : 0.0;
    // Written as a negated test so that NaN, for which every comparison is false, is refused too.
    if (!(std::fabs(v) <= limit)) {
      std::printf("Number out of range in a %s line; the line is ignored.\n", t.Get(0));
      return false;
    }
    out[k] = static_cast<float>(v);
  }
  return true;
}

// Vertex colours are stored as 256ths in whole numbers.
constexpr float kMaxColour = 2147483520.0f / 256;
std::string Unquoted(TokenLine& t, int i) {
  char* s = t.Get(i);
  return s ? StripQuotes(s) : "";
}

// A count from the file, refused when negative or beyond what a scene can hold.
size_t Count(const TokenLine& t) {
  const int n = Int(t, 1);
  return n > 0 && n <= 1000000 ? size_t(n) : 0;
}

// Exact-key tables: the first index with an equal key, as a search from the start would find.
struct Key3 {
  uint32_t a, b, c;
  bool operator==(const Key3&) const = default;
};
// Each part has its own multiplier, so the same three values in another order normally hash
// differently.
struct Key3Hash {
  size_t operator()(const Key3& k) const {
    return (size_t(k.a) * 0x9E3779B1u) ^ (size_t(k.b) * 0x85EBCA77u) ^ (size_t(k.c) * 0xC2B2AE3Du);
  }
};
// Gives equal words exactly for equal floats, NaN apart, so that a hash lookup can stand in for
// comparing the values.
uint32_t Bits(float f) {
  if (f == 0) f = 0;  // -0 equals 0
  uint32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}
// NaN equals nothing, not even itself, so an entry holding one must not be found through its bits;
// Compile passes this result to intern3.
bool AnyNan(float a, float b, float c) { return std::isnan(a) || std::isnan(b) || std::isnan(c); }

Vec3 ToVec(const Float3& f) { return Vec3{f.x, f.y, f.z}; }

}  // namespace

// Returns the number of objects read, or 0 when the file gave none or the compiled mesh was out of
// range. The filter is put in capitals here once, and ParseAse does the same to each node name, so
// the match ignores case.
int CompiledMesh::ImportAse(const char* name, float size, float verticalFactor,
                            bool baseAnchored, const char* objectName) {
  filterOn = objectName != nullptr;
  objectFilter = objectName ? Upper(objectName) : "";
  ParseAse((std::string(name) + ".ASE").c_str());
  if (objects.empty()) return 0;
  Compile(baseAnchored, size, verticalFactor, name);
  if (!GeometryInRange()) {
    std::printf("The compiled mesh lies outside the coordinate range; nothing is kept.\n");
    Release();
    return 0;
  }
  return static_cast<int>(objects.size());
}

// Reads the file line by line, with current as the object that geometry lines fill, or null while
// they are to be skipped. A count line sizes an array with default entries, and the entry lines
// then write into it by their own index, so entries may come in any order and an index outside the
// array is ignored. A file that cannot be opened leaves everything as it was.
void CompiledMesh::ParseAse(const char* fileName) {
  TokenFile file;
  if (!file.Open(fileName)) return;
  AseObject* current = nullptr;
  bool inMaterials = false, justNamed = false, objectsFull = false;
  while (file.NextLine() > 0) {
    const AseKeyword key = Lookup(file.Get(0));
    // The entry cases below use current without a test, so their lines are skipped here while it
    // is null. The three count keywords inside the range must pass: they test current themselves,
    // and two of them also clear justNamed.
    if (key >= kVertex && key <= kCFace && key != kNumTVertex && key != kNumTVFaces &&
        key != kNumCVertex && !current) {
      continue;
    }
    switch (key) {
      case kNumSubMtls: inMaterials = true; break;
      case kMaterialName: {
        // Material names count only after a sub-material count and before the next node name.
        // Their position in materialNames is the number that the faces refer to.
        if (!inMaterials) break;
        if (materialNames.size() >= size_t(kMaxMaterialNames)) {
          std::printf("Too many materials; '%s' is ignored.\n", Unquoted(file, 1).c_str());
          break;
        }
        // A material without a usable name still takes a place in the list, as otherwise the
        // numbers of all later materials would shift by one.
        std::string n = file.Count() < 2 ? "nil" : Unquoted(file, 1);
        if (n.empty()) n = "INVALID";
        materialNames.push_back(n);
        std::printf("Assigned material '%s'\n", n.c_str());
        break;
      }
      case kNodeName: {
        inMaterials = false;
        // The format repeats the node name inside the node's transform block. Until a mesh count
        // line has been seen, a further name is taken as that repeat and starts no new object.
        if (justNamed) break;
        const std::string n = Unquoted(file, 1);
        justNamed = true;
        // justNamed is already set at this point, so the repeated name of a filtered-out node is
        // passed over as well. With current null its geometry is skipped.
        if (filterOn && Upper(n) != objectFilter) {
          current = nullptr;
          break;
        }
        // A node that received no faces gives its place to the next one, so helper nodes do not
        // use up the object limit.
        if (current && current->faces.empty()) {
          *current = AseObject();
          current->name = n;
        } else if (objects.size() >= size_t(kMaxObjects)) {
          if (!objectsFull) std::printf("Too many objects; '%s' and later ones are ignored.\n", n.c_str());
          objectsFull = true;
          current = nullptr;
        } else {
          current = &objects.emplace_back();
          current->name = n;
        }
        break;
      }
      case kNumVertex:
        justNamed = false;
        if (current) current->vertices.assign(Count(file), Float3{});
        break;
      case kNumFaces:
        justNamed = false;
        if (current) current->faces.assign(Count(file), PolygonRecord{});
        break;
      case kNumTVertex:
        justNamed = false;
        if (current) current->tverts.assign(Count(file), Float2{});
        break;
      case kNumTVFaces: justNamed = false; break;
      case kNumCVertex:
        if (current) current->colours.assign(Count(file), ColourEntry{});
        break;
      case kVertex: {
        const int i = Int(file, 1);
        if (i < 0 || size_t(i) >= current->vertices.size()) break;
        float v[3];
        if (!Numbers(file, 2, 3, FLT_MAX, v)) break;
        // Turns the file's z-up axes into y-down ones: (1, 2, 3) becomes (1, -3, 2). This is a
        // pure rotation and keeps the winding; Compile treats the light positions the same way.
        current->vertices[size_t(i)] = {v[0], -v[2], v[1]};
        break;
      }
      case kFace: {
        const int i = Int(file, 1);
        if (i < 0 || size_t(i) >= current->faces.size()) break;
        // The material number is token 17 when the line has a smoothing group and token 16 when
        // that value is absent. In the first case with material 0, token 16 is the keyword itself,
        // which also reads as 0.
        int material = Int(file, 17);
        if (material == 0) material = Int(file, 16);
        if (material < 0 || size_t(material) >= materialNames.size()) {
          std::printf("Encountered bogus material number: %d\n", material);
          std::printf("Replacing with zero.\n");
          material = 0;
        }
        PolygonRecord& f = current->faces[size_t(i)];
        // The corners are taken in the order C, B, A, which reverses the winding: A 0, B 1, C 2 is
        // stored as 2, 1, 0. The texture and colour faces below must be reversed alike, or the
        // corners would get each other's values.
        f.vertex[0] = Int(file, 7);
        f.vertex[1] = Int(file, 5);
        f.vertex[2] = Int(file, 3);
        // The fourth index doubles as the state of the polygon: -1 is a triangle, -2 a removed
        // one, and 0 or more a quad.
        f.vertex[3] = -1;
        // With no materials at all even the replacement number 0 is no valid index, so the name is
        // looked up only when the list has entries.
        if (!materialNames.empty()) {
          const std::string m = Upper(materialNames[size_t(material)]);
          if (m == "INVALID") std::printf("Referenced bogus texture.\n");
          if (m == "NIL") std::printf("Referenced null texture.\n");
        }
        f.texture = 0;
        break;
      }
      case kTVert: {
        const int i = Int(file, 1);
        if (i < 0 || size_t(i) >= current->tverts.size()) break;
        float t[2];
        if (!Numbers(file, 2, 2, FLT_MAX, t)) break;
        current->tverts[size_t(i)] = {t[0], t[1]};
        break;
      }
      case kTFace: {
        const int i = Int(file, 1);
        if (i < 0 || size_t(i) >= current->faces.size()) break;
        PolygonRecord& f = current->faces[size_t(i)];
        f.tvert[0] = Int(file, 4), f.tvert[1] = Int(file, 3), f.tvert[2] = Int(file, 2);
        break;
      }
      case kVertCol: {
        const int i = Int(file, 1);
        if (i < 0 || size_t(i) >= current->colours.size()) break;
        float rgb[3];
        if (!Numbers(file, 2, 3, kMaxColour, rgb)) break;
        ColourEntry& c = current->colours[size_t(i)];
        c.alpha = 0;
        // kMaxColour keeps the product within 2147483520, the largest float below 2 to the power
        // 31, so the conversion to int32_t is defined. A channel of 0.5 becomes 128.
        c.red = int32_t(rgb[0] * 256);
        c.green = int32_t(rgb[1] * 256);
        c.blue = int32_t(rgb[2] * 256);
        c.packed = uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | uint32_t(c.blue);
        break;
      }
      case kCFace: {
        const int i = Int(file, 1);
        if (i < 0 || size_t(i) >= current->faces.size()) break;
        PolygonRecord& f = current->faces[size_t(i)];
        f.colour[0] = Int(file, 4), f.colour[1] = Int(file, 3), f.colour[2] = Int(file, 2);
        break;
      }
      case kLightObject: {
        AseLight light;
        bool store = true;
        // The light reads its own lines here, so its name and position do not reach the object
        // handling of the outer loop. The ray bias line, an unwanted name or the end of the file
        // ends it; a light cut off by the end of the file is still stored.
        while (file.NextLine() > 0) {
          const AseKeyword k = Lookup(file.Get(0));
          if (k == kNodeName) {
            light.name = Upper(Unquoted(file, 1));
            // Only the start of the name counts: GLOWBULB02 is kept, while SPOT01 ends the loop
            // without being stored.
            if (light.name.rfind("GLOWBULB", 0) != 0) {
              std::printf("Skipping light %s\n", light.name.c_str());
              store = false;
              break;
            }
          } else if (k == kTmPos) {
            light.x = Float(file, 1), light.y = Float(file, 2), light.z = Float(file, 3);
          } else if (k == kLightIntens) {
            light.intensity = Float(file, 1);
          } else if (k == kLightColor) {
            light.r = Float(file, 1), light.g = Float(file, 2), light.b = Float(file, 3);
          } else if (k == kLightRayBias) {
            break;
          }
        }
        if (!store) break;
        if (lights.size() >= size_t(kMaxLights)) {
          std::printf("Too many lights; %s is ignored.\n", light.name.c_str());
          break;
        }
        // The source is stored as (x, -z, y); the message shows the values as read.
        // verticalFactor is applied in Compile, where it is known.
        lights.push_back(light);
        break;
      }
      default: break;
    }
  }
}

// Goes round the corners three at a time, wrapping at the end, so a quad is tested at 0-1-2,
// 1-2-3, 2-3-0 and 3-0-1. The polygon's normal index must be set before the call.
bool CompiledMesh::IsConcave(const PolygonRecord& p) const {
  const int n = p.vertex[3] < 0 ? 3 : 4;
  // The plane's normal comes out of Plane::FromPoints opposite to the turn (b - a) x (c - b)
  // that TriangleFacesAway measures, so the test asks against the reversed normal; asked with
  // the normal itself, every convex face would count as concave and be removed.
  const Float3& n3 = normals[size_t(p.normal)];
  const Vec3 normal{-n3.x, -n3.y, -n3.z};
  for (int i = 0; i < n; ++i) {
    const Vec3 a = ToVec(vertices[size_t(p.vertex[i])]);
    const Vec3 b = ToVec(vertices[size_t(p.vertex[(i + 1) % n])]);
    const Vec3 c = ToVec(vertices[size_t(p.vertex[(i + 2) % n])]);
    if (normal.TriangleFacesAway(a, b, c)) return true;
  }
  return false;
}

// Joins triangle mi into triangle li when they share an edge and the result is convex. On success
// li becomes the quad and mi is marked as removed but keeps its place, so polygon indices held
// elsewhere stay valid. On refusal both are unchanged.
bool CompiledMesh::TryMerge(size_t li, size_t mi) {
  PolygonRecord& l = polygons[li];
  PolygonRecord& m = polygons[mi];
  if (l.vertex[3] != -1 || m.vertex[3] != -1) return false;
  if (l.texture != m.texture || l.normal != m.normal) return false;
  // Two corners match only when position, texture coordinates and colour all agree; otherwise the
  // quad would lose one triangle's values along the shared edge. Coordinates are compared by
  // value, so a NaN never matches.
  auto same = [&](int a, int b) {
    return l.vertex[a] == m.vertex[b] && tverts[size_t(l.tvert[a])].u == tverts[size_t(m.tvert[b])].u &&
           tverts[size_t(l.tvert[a])].v == tverts[size_t(m.tvert[b])].v &&
           LoadedCornerRgb(colours[size_t(l.colour[a])]) == LoadedCornerRgb(colours[size_t(m.colour[b])]);
  };
  int shared = 0, lFree = -1, mFree = -1;
  for (int a = 0; a < 3; ++a) {
    bool found = false;
    for (int b = 0; b < 3; ++b) found = found || same(a, b);
    if (found) ++shared; else lFree = a;
  }
  // Fewer than two matches means no common edge, and three means the same corners again, which
  // leaves no fourth one to add.
  if (shared != 2) return false;
  for (int b = 0; b < 3; ++b) {
    bool found = false;
    for (int a = 0; a < 3; ++a) found = found || same(a, b);
    if (!found) mFree = b;
  }
  // The corners of a triangle have distinct vertices, so matches are one to one and two of them
  // leave one free corner on each side. This guards that assumption before the indices are used.
  if (lFree < 0 || mFree < 0) {
    std::printf("Invalid combination!?\n");
    FatalShutdown("Invalid combination!?\n");
    return false;
  }
  // m's free corner goes opposite l's free corner.
  static constexpr int kOrder[3][4] = {{0, 1, -1, 2}, {0, 1, 2, -1}, {0, -1, 1, 2}};
  PolygonRecord quad = l;
  // With l as 0, 1, 2 and m as 2, 1, 3, l's free corner is its first and m's is 3. The first row
  // of kOrder then gives the quad 0, 1, 3, 2.
  for (int k = 0; k < 4; ++k) {
    const int from = kOrder[lFree][k];
    quad.vertex[k] = from < 0 ? m.vertex[mFree] : l.vertex[from];
    quad.tvert[k] = from < 0 ? m.tvert[mFree] : l.tvert[from];
    quad.colour[k] = from < 0 ? m.colour[mFree] : l.colour[from];
  }
  if (IsConcave(quad)) return false;
  l = quad;
  m.vertex[3] = -2;
  ++removedCount;
  return true;
}

// Builds the shared tables from the parsed objects. The order of the steps matters: corners are
// welded at their source positions, then the mesh is stretched, centred and scaled, then planes
// are taken from the final positions, and only then are triangles merged, since merging needs the
// normals. The glow file is written between measuring and moving, while the centre and scale are
// known.
void CompiledMesh::Compile(bool baseAnchored, float size, float verticalFactor,
                           const char* glowName) {
  size_t faceTotal = 0, vertexTotal = 0, tvertTotal = 0, colourTotal = 0;
  for (const AseObject& o : objects) {
    faceTotal += o.faces.size(), vertexTotal += o.vertices.size();
    tvertTotal += o.tverts.size(), colourTotal += o.colours.size();
  }
  polygons.clear(), vertices.clear(), tverts.clear(), colours.clear(), normals.clear();
  polygons.reserve(faceTotal), vertices.reserve(vertexTotal);
  tverts.reserve(tvertTotal + 1), colours.reserve(colourTotal + 1);

  std::unordered_map<Key3, int32_t, Key3Hash> vertexIndex, tvertIndex, colourIndex, normalIndex;
  std::unordered_set<Key3, Key3Hash> kept;
  // Returns the index of an equal entry, or appends the value and returns its new index. A value
  // with a NaN is appended each time and left out of the index.
  auto intern3 = [](auto& table, auto& index, const auto& value, Key3 key, bool nan) {
    if (!nan) {
      auto it = index.find(key);
      if (it != index.end()) return it->second;
    }
    table.push_back(value);
    const int32_t at = static_cast<int32_t>(table.size()) - 1;
    if (!nan) index.emplace(key, at);
    return at;
  };
  auto weld = [&](const Float3& v) {
    return intern3(vertices, vertexIndex, v, Key3{Bits(v.x), Bits(v.y), Bits(v.z)},
                   AnyNan(v.x, v.y, v.z));
  };

  int dropped = 0;
  for (const AseObject& o : objects) {
    for (const PolygonRecord& face : o.faces) {
      // Works on a copy: the object's own face keeps indices into that object's arrays, while
      // those in p are replaced by indices into the shared tables.
      PolygonRecord p = face;
      bool missing = false;
      for (int k = 0; k < 3; ++k) {
        if (p.vertex[k] < 0 || size_t(p.vertex[k]) >= o.vertices.size()) missing = true;
      }
      if (missing) {
        std::printf("Face refers to a missing vertex; dropped. (%d)\n", ++dropped);
        continue;
      }
      // The table is shared by all objects, so corners at the same position get one index even
      // across objects. Only vertices named by a face get this far, so stray ones do not widen the
      // bounds.
      for (int k = 0; k < 3; ++k) p.vertex[k] = weld(o.vertices[size_t(p.vertex[k])]);
      if (p.vertex[0] == p.vertex[1] || p.vertex[1] == p.vertex[2] || p.vertex[0] == p.vertex[2]) {
        std::printf("Invalid polygon, contains duplicate vertices. (%d)\n", ++dropped);
        continue;
      }
      // The corner order is part of the key, so 4, 5, 6 and 6, 5, 4 are two faces seen from
      // opposite sides. Texture and colour are not, so the first of two coinciding faces wins.
      const Key3 order{uint32_t(p.vertex[0]), uint32_t(p.vertex[1]), uint32_t(p.vertex[2])};
      if (!kept.insert(order).second) {
        std::printf("duplicate polygon %d.\n", ++dropped);
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        Float2 t{};
        // A face without a valid texture index gets the zero coordinate, and one without a valid
        // colour index the default entry, so each kept corner refers to an existing entry.
        if (p.tvert[k] >= 0 && size_t(p.tvert[k]) < o.tverts.size()) t = o.tverts[size_t(p.tvert[k])];
        p.tvert[k] = intern3(tverts, tvertIndex, t, Key3{Bits(t.u), Bits(t.v), 0}, AnyNan(t.u, t.v, 0));
        ColourEntry c{};
        if (p.colour[k] >= 0 && size_t(p.colour[k]) < o.colours.size()) c = o.colours[size_t(p.colour[k])];
        p.colour[k] = intern3(colours, colourIndex, c,
                              Key3{uint32_t(c.red), uint32_t(c.green), uint32_t(c.blue)}, false);
      }
      p.vertex[3] = -1;
      p.tvert[3] = p.colour[3] = 0;
      polygons.push_back(p);
    }
  }
  if (colours.empty()) colours.push_back(ColourEntry{});

  // Bounds, centre and scale.
  auto bounds = [&](float b[6]) {
    // Starts inside out, so that the first vertex sets both ends. fmin and fmax pass over a NaN,
    // so one bad coordinate does not spoil the box.
    b[0] = b[2] = b[4] = 1.0e9f;
    b[1] = b[3] = b[5] = -1.0e9f;
    for (const Float3& v : vertices) {
      b[0] = std::fmin(b[0], v.x), b[1] = std::fmax(b[1], v.x);
      b[2] = std::fmin(b[2], v.y), b[3] = std::fmax(b[3], v.y);
      b[4] = std::fmin(b[4], v.z), b[5] = std::fmax(b[5], v.z);
    }
  };
  // Has to come before measuring, so that the centre and the anchor refer to the stretched
  // heights.
  for (Float3& v : vertices) v.y *= verticalFactor;
  bounds(box);
  // Since y points down, the largest y is the base. For heights 0 to 10 in the file, y runs from
  // -10 to 0, so the origin lands at 0 when anchored and at -5 otherwise.
  const Float3 centre{(box[0] + box[1]) / 2, baseAnchored ? box[3] : (box[2] + box[3]) / 2,
                      (box[4] + box[5]) / 2};
  // Without a size, all coordinates are multiplied by 0.01 * 3400, that is 34. With one, size is
  // the wanted half width in x: size 10 on a model 40 wide gives 0.5, and y and z use the same
  // scale.
  float scale = 0.01f, factor = 3400.0f;
  if (size != 0) {
    const float halfX = (box[1] - box[0]) / 2;
    scale = halfX > 0 ? size / halfX : 1.0f;  // a model flat in x keeps its size
    factor = 1.0f;
  }
  scaleFactor = scale;
  std::printf("Compiled mesh bounding region is:\n<%f,%f,%f> to <%f,%f,%f>\n", box[0], box[2],
              box[4], box[1], box[3], box[5]);
  std::printf("Scale factor is to be %f, osize is %f\n", scale, size);

  if (!lights.empty()) {
    std::printf("Feeling the glow...\n");
    std::string glow;
    char line[512];
    for (const AseLight& l : lights) {
      // The light goes through the same axis change, stretch, centring and scale as the vertices,
      // so it keeps its place relative to the mesh.
      const float px = l.x, py = -l.z * verticalFactor, pz = l.y;
      std::printf("Found light!! %s pos(%f,%f,%f) color(%f,%f,%f) (%f) %f\n", l.name.c_str(), l.x,
                  l.y, l.z, l.r, l.g, l.b, l.intensity, verticalFactor);
      glow += l.name + "\r\n";
      std::snprintf(line, sizeof line, "(%f,%f,%f)\r\n[%f,%f,%f]\r\n%f\r\n",
                    (px - centre.x) * scale * factor, (py - centre.y) * scale * factor,
                    (pz - centre.z) * scale * factor, l.r * 256, l.g * 256, l.b * 256, l.intensity);
      glow += line;
    }
    const std::string file = std::string(glowName ? glowName : "mesh") + ".glo";
    // Binary mode, because the text already holds its own carriage returns and a text stream on
    // Windows would add a second one.
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(glow.data(), 1, glow.size(), f);
      std::fclose(f);
    }
    std::printf("Produced glow file %s with %d glows in it.\n", file.c_str(), int(lights.size()));
  }

  for (Float3& v : vertices) {
    v.x = (v.x - centre.x) * scale * factor;
    v.y = (v.y - centre.y) * scale * factor;
    v.z = (v.z - centre.z) * scale * factor;
  }
  // Measured again so that box describes the final coordinates and not the source ones.
  bounds(box);

  // Planes and normals.
  for (PolygonRecord& p : polygons) {
    Plane plane;
    p.planeDistance = plane.FromPoints(ToVec(vertices[size_t(p.vertex[0])]),
                                       ToVec(vertices[size_t(p.vertex[1])]),
                                       ToVec(vertices[size_t(p.vertex[2])]));
    const Float3 n{plane.x, plane.y, plane.z};
    const bool full = normals.size() >= size_t(kMaxNormals);
    const Key3 key{Bits(n.x), Bits(n.y), Bits(n.z)};
    auto it = normalIndex.find(key);
    // A full table stops only new directions; a face whose normal is already stored is still
    // accepted.
    if (it == normalIndex.end() && full) {
      std::printf("Too many distinct normals; a face is removed.\n");
      p.vertex[3] = -2;
      p.normal = 0;
      ++removedCount;
      continue;
    }
    // Equal normals share one index, which lets TryMerge compare two integers to tell whether two
    // triangles face the same way.
    p.normal = intern3(normals, normalIndex, n, key, false);
    if (IsConcave(p)) {
      std::printf("Encountered concave face in the source data set.\n");
      p.vertex[3] = -2;
      ++removedCount;
    }
  }

  // Consolidation: every later triangle is tried against each triangle in order. Only
  // polygons sharing a vertex can share two corners, so the candidates come from a
  // vertex -> polygon index; they are tried in the same order as a full scan would.
  std::vector<std::vector<int32_t>> byVertex(vertices.size());
  for (size_t i = 0; i < polygons.size(); ++i) {
    if (polygons[i].vertex[3] != -1) continue;
    for (int k = 0; k < 3; ++k) byVertex[size_t(polygons[i].vertex[k])].push_back(int32_t(i));
  }
  std::vector<int32_t> candidates;
  for (size_t l = 0; l < polygons.size(); ++l) {
    if (l % 100 == 0) {
      std::printf("Performing consolidation pass on %d of %d faces.\n", int(l), int(polygons.size()));
    }
    if (polygons[l].vertex[3] != -1) continue;
    candidates.clear();
    for (int k = 0; k < 3; ++k) {
      for (int32_t m : byVertex[size_t(polygons[l].vertex[k])]) {
        // Only later triangles are taken, so each pair is tried once, and the earlier one absorbs
        // the later.
        if (size_t(m) > l) candidates.push_back(m);
      }
    }
    // A neighbour across an edge is listed under both shared vertices and so appears twice;
    // sorting restores the index order and brings the copies together for unique.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (int32_t m : candidates) {
      // Once l is a quad it can take no more. A candidate that was merged or removed earlier is
      // still in byVertex, but TryMerge refuses it by its fourth index.
      if (polygons[l].vertex[3] != -1) break;
      TryMerge(l, size_t(m));
    }
  }

  cornerCount = 0;
  for (const PolygonRecord& p : polygons) {
    // Removed polygons stay in the array but have no corners to count. A cube of 12 triangles
    // merged into 6 quads gives 24.
    if (p.vertex[3] != -2) cornerCount += p.vertex[3] == -1 ? 3 : 4;
  }
  std::printf("%d polygons consolidated.\n", removedCount);
  std::printf("xmin: %f xmax: %f\nymin: %f ymax: %f\nzmin: %f zmax: %f\n", box[0], box[1], box[2],
              box[3], box[4], box[5]);
  std::printf("Started with %d vertices, ended up with %d\n", int(vertexTotal), int(vertices.size()));
  std::printf("Started with %d tverts, ended up with %d\n", int(tvertTotal), int(tverts.size()));
  std::printf("Started with %d rgb entries, ended up with %d\n", int(colourTotal), int(colours.size()));
  // Faces dropped while welding never entered polygons, so they are reported apart and not
  // subtracted here.
  std::printf("Encounted %d faces, saved %d (%d duplicates ignored.).\n", int(polygons.size()),
              int(polygons.size()) - removedCount, dropped);
  std::printf("%d uniqe normals.\n", int(normals.size()));
}
