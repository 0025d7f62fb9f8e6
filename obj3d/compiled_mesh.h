// Compiled model files (.3DB): the reader that turns one into a MeshModel, the writer, and the
// authoring path from .ASE scene text (import, weld, drop duplicates, planes, quad merging,
// centring and scaling). Progress and diagnostics of the authoring path go to standard output.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MeshModel;

// One polygon as stored in the file and kept while compiling (64 bytes, little-endian words).
struct PolygonRecord {
  uint32_t texture = 0;    // index in bits 0-23, flag bits 24-28
  int32_t aux = 0;         // marker codes; 0 from the importer
  int32_t vertex[4] = {};  // vertex[3] = -1 for a triangle, -2 for a removed polygon
  int32_t tvert[4] = {};
  int32_t colour[4] = {};
  int32_t normal = 0;
  float planeDistance = 0;
};
static_assert(sizeof(PolygonRecord) == 64);

struct ColourEntry {
  int32_t alpha = 0, red = 255, green = 255, blue = 255;
  uint32_t packed = 0xFFFFFF;
};
static_assert(sizeof(ColourEntry) == 20);

struct Float3 {
  float x = 0, y = 0, z = 0;
};
struct Float2 {
  float u = 0, v = 0;
};

// One object of an imported scene (a *NODE_NAME with its mesh).
struct AseObject {
  std::string name;
  std::vector<PolygonRecord> faces;
  std::vector<Float3> vertices;
  std::vector<Float2> tverts;
  std::vector<ColourEntry> colours;
};

struct AseLight {
  std::string name;
  float x = 0, y = 0, z = 0;
  float r = 0, g = 0, b = 0;
  float intensity = 0;
};

class CompiledMesh {
 public:
  static constexpr int kVersion = 102;
  static constexpr int kMaxObjects = 5000;
  static constexpr int kMaxMaterialNames = 1000;
  static constexpr int kMaxNormals = 40000;
  static constexpr int kMaxLights = 256;

  void Init(float loadScale);
  void Release();

  // name + ".ASE": import, compile; returns the object count (0 when the file is missing).
  int ImportAse(const char* name, float size, float verticalFactor, bool baseAnchored,
                const char* objectName);
  // name + ".3DB" through the archive library. False when the state already holds data, the
  // file is missing, any count, index or length in it is inconsistent, or its geometry is out
  // of range (GeometryInRange).
  bool Read3db(const char* name);
  // Reads a .3DB image already in memory (same checks as Read3db).
  bool Read3dbBytes(const uint8_t* data, size_t size);
  // name + ".3DB" as a plain file; false when there is nothing compiled or the write fails.
  bool Write3db(const char* name) const;
  // The file image Write3db writes.
  std::string Bytes3db() const;

  void Compile(bool baseAnchored, float size, float verticalFactor, const char* glowName);
  // Every number finite, box corners and vertices within 2^30 (they are turned into whole
  // numbers) and normals unit-sized: what a model file may hold and a compile may give.
  bool GeometryInRange() const;

  // Accessors used by the load.
  int PolygonCount() const { return static_cast<int>(polygons.size()); }
  int VertexCount() const { return static_cast<int>(vertices.size()); }
  const std::vector<std::string>& MaterialNames() const { return materialNames; }

  // State (public: the load and the tools read it directly).
  float scaleFactor = 1;
  float loadScale = 1;
  int version = 0;
  float box[6] = {};  // x min, x max, y min, y max, z min, z max
  std::vector<std::string> materialNames;
  std::vector<AseObject> objects;
  std::vector<Float3> normals;
  int cornerCount = 0;
  std::vector<PolygonRecord> polygons;
  std::vector<Float3> vertices;
  std::vector<Float2> tverts;
  std::vector<ColourEntry> colours;
  int removedCount = 0;
  std::vector<AseLight> lights;
  std::string objectFilter;
  bool filterOn = false;

 private:
  void ParseAse(const char* fileName);
  bool TryMerge(size_t l, size_t m);
  bool IsConcave(const PolygonRecord& p) const;
  bool HoldsData() const;
};

// The vertex alpha that following loads give to coloured polygons.
void SetMeshLoadAlpha(int32_t alpha);
int32_t MeshLoadAlpha();

// Builds the runtime model of name + ".3DB" with every coordinate times scale; null when the
// file is missing or bad.
std::unique_ptr<MeshModel> LoadCompiledModel(const char* name, float scale);
// The same from a compiled mesh already read.
std::unique_ptr<MeshModel> BuildMeshModel(const CompiledMesh& mesh);

// The packed RGB a corner colour entry gives at load (+40, kept to 0..255, then x 0.9).
uint32_t LoadedCornerRgb(const ColourEntry& entry);
// Texture word decode: the polygon flags its flag bits and special indexes give, and the
// texture index that remains.
int32_t DecodeTextureWord(uint32_t word, int32_t* textureIndex);
