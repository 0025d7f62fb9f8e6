// meshgen DESCRIPTION OUTDIR : makes the demo models a description file names.
//
// Each line of the description is one command (blank lines and '#' comments are skipped):
//   box NAME W H D RRGGBB               a box centred in x and z, standing on y = 0
//   prism NAME RADIUS HEIGHT SIDES RRGGBB
//   dome NAME RADIUS RINGS SEGMENTS RRGGBB [SKY GROUND]
//                                       the sky dome, with the textures of the sky and of the
//                                       cone below the horizon when named
//   city NAME BLOCKS BLOCKSIZE          streets, blocks of buildings and a few towers
//   walker NAME SIZE RRGGBB             NAME.LST and its 22 part models with their markers
//   defence NAME RADIUS HEIGHT SIDES RRGGBB BARREL
//                                       NAME.LST: the turret NAME, the barrel NAME1 of that
//                                       length and the muzzle NAME2 at its end
//   tracks PREFIX FRAMES                the eight walk frame tracks (PREFIX may be "-" for none)
//   octree NAME SCALE                   NAME.OCT for NAME.3DB loaded with SCALE
//   glows NAME BLOCKS BLOCKSIZE SCALE   NAME.glo: a street lamp over each crossing of the city
//                                       of that size loaded with SCALE, in the mesh compiler's
//                                       form of GLOWBULB lights
//   ase NAME SIZE                       a cube as scene-export text (compiler input)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "obj3d/compiled_mesh.h"
#include "obj3d/mesh_model.h"
#include "obj3d/octree.h"
#include "tools/meshgen/city.h"
#include "tools/meshgen/defence_parts.h"
#include "tools/meshgen/model_builder.h"
#include "tools/meshgen/walker_parts.h"

namespace {

using meshgen::ModelBuilder;
using meshgen::Point;

std::string g_out;

std::string Path(const std::string& file) { return g_out + "/" + file; }

bool WriteText(const std::string& file, const std::string& text) {
  std::ofstream out(Path(file), std::ios::binary);
  out << text;
  return bool(out);
}

bool Fail(const std::string& what) {
  std::fprintf(stderr, "meshgen: %s\n", what.c_str());
  return false;
}

uint32_t Rgb(const std::string& hex) { return uint32_t(std::strtoul(hex.c_str(), nullptr, 16)); }

bool MakeCity(const std::string& name, int blocks, float size) {
  ModelBuilder b;
  meshgen::BuildCity(b, blocks, size);
  return b.Write(Path(name)) || Fail("cannot write " + name);
}

bool MakeOctree(const std::string& name, float scale) {
  std::ifstream in(Path(name + ".3DB"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CompiledMesh mesh;
  mesh.Init(scale);
  if (!mesh.Read3dbBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
    return Fail("cannot read " + name + ".3DB");
  }
  auto model = BuildMeshModel(mesh);
  Octree tree;
  const int leaves = tree.BuildFromPolygons(model.get());
  std::printf("%s.OCT: %d leaves over %d polygons\n", name.c_str(), leaves, model->polygonCount);
  std::ofstream out(Path(name + ".OCT"), std::ios::binary);
  out << tree.Bytes();
  return bool(out) || Fail("cannot write " + name + ".OCT");
}

bool MakeGlows(const std::string& name, int blocks, float size, float scale) {
  if (blocks < 1 || blocks > 13) return Fail("glows: 1 to 13 blocks (at most 196 lamps)");
  std::ostringstream t;
  char line[200];
  const float half = float(blocks) * size / 2;
  int n = 0;
  for (int i = 0; i <= blocks; ++i) {
    for (int j = 0; j <= blocks; ++j) {
      // Lamps 600 above the street at a corner of each crossing, by the pavement: a lamp over
      // the middle of the road would be passed at arm's length by every walker in the street,
      // its glow then filling the view. Warm white, every third one orange.
      const float corner = size * 0.1f;  // the road is a quarter of a block wide
      const float x = (float(i) * size - half + corner) * scale, z = (float(j) * size - half + corner) * scale;
      const bool orange = (i + j) % 3 == 0;
      std::snprintf(line, sizeof line, "GLOWBULB%02d\n(%f,%f,%f)\n[%f,%f,%f]\n%f\n", n++, double(x),
                    -600.0 * scale, double(z), 256.0, orange ? 160.0 : 230.0, orange ? 40.0 : 180.0, 2.0);
      t << line;
    }
  }
  return WriteText(name + ".glo", t.str()) || Fail("cannot write " + name + ".glo");
}

bool MakeAse(const std::string& name, float size) {
  const float h = size / 2;
  std::ostringstream t;
  t << "*3DSMAX_ASCIIEXPORT 200\n*MATERIAL_LIST {\n\t*NUMSUBMTLS 1\n"
    << "\t*MATERIAL_NAME \"crate\"\n}\n*GEOMOBJECT {\n\t*NODE_NAME \"" << name << "\"\n"
    << "\t*MESH {\n\t\t*MESH_NUMVERTEX 8\n\t\t*MESH_NUMFACES 12\n";
  for (int i = 0; i < 8; ++i) {
    t << "\t\t*MESH_VERTEX " << i << "\t" << ((i & 1) ? h : -h) << "\t" << ((i & 2) ? h : -h)
      << "\t" << ((i & 4) ? h : -h) << "\n";
  }
  static constexpr int kFaces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                        {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                        {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  for (int f = 0; f < 12; ++f) {
    t << "\t\t*MESH_FACE " << f << ":\tA:\t" << kFaces[f][0] << " B:\t" << kFaces[f][1]
      << " C:\t" << kFaces[f][2] << " AB:\t1 BC:\t1 CA:\t0\t *MESH_SMOOTHING 1\t*MESH_MTLID 0\n";
  }
  t << "\t}\n}\n";
  return WriteText(name + ".ASE", t.str()) || Fail("cannot write " + name + ".ASE");
}

bool Run(const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  auto need = [&](size_t n) { return w.size() >= n || Fail("too few values for " + cmd); };
  auto f = [&](size_t i) { return float(std::atof(w[i].c_str())); };
  if (cmd == "box") {
    if (!need(6)) return false;
    ModelBuilder b;
    b.Box({-f(2) / 2, -f(3), -f(4) / 2}, {f(2) / 2, 0, f(4) / 2}, Rgb(w[5]));
    return b.Write(Path(w[1])) || Fail("cannot write " + w[1]);
  }
  if (cmd == "prism") {
    if (!need(6)) return false;
    ModelBuilder b;
    b.Prism({0, 0, 0}, f(2), f(3), std::atoi(w[4].c_str()), Rgb(w[5]));
    return b.Write(Path(w[1])) || Fail("cannot write " + w[1]);
  }
  if (cmd == "dome") {
    if (!need(6)) return false;
    ModelBuilder b;
    const uint32_t sky = w.size() > 6 ? b.Texture(w[6]) : 0;
    const uint32_t ground = w.size() > 7 ? b.Texture(w[7]) : 0;
    b.Dome(f(2), std::atoi(w[3].c_str()), std::atoi(w[4].c_str()), Rgb(w[5]), sky, ground);
    return b.Write(Path(w[1])) || Fail("cannot write " + w[1]);
  }
  if (cmd == "city") return need(4) && MakeCity(w[1], std::atoi(w[2].c_str()), f(3));
  if (cmd == "walker") {
    return need(4) && (meshgen::MakeWalker(g_out, w[1], f(2), Rgb(w[3])) || Fail("cannot write walker " + w[1]));
  }
  if (cmd == "defence") {
    return need(7) && (meshgen::MakeDefence(g_out, w[1], f(2), f(3), std::atoi(w[4].c_str()), Rgb(w[5]), f(6)) ||
                       Fail("cannot write defence " + w[1]));
  }
  if (cmd == "tracks") {
    return need(3) && (meshgen::MakeWalkTracks(g_out, w[1] == "-" ? "" : w[1], std::atoi(w[2].c_str())) ||
                       Fail("cannot write tracks"));
  }
  if (cmd == "octree") return need(3) && MakeOctree(w[1], f(2));
  if (cmd == "ase") return need(3) && MakeAse(w[1], f(2));
  if (cmd == "glows") return need(5) && MakeGlows(w[1], std::atoi(w[2].c_str()), f(3), f(4));
  return Fail("unknown command " + cmd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: meshgen DESCRIPTION OUTDIR\n", stderr);
    return 2;
  }
  g_out = argv[2];
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "meshgen: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    if (!Run(w)) {
      std::fprintf(stderr, "meshgen: %s line %d failed\n", argv[1], number);
      return 1;
    }
  }
  return 0;
}
