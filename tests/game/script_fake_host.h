// A script machine whose host operations only record what they were asked, in a compact text
// form, and answer from a table: the tests drive the machine through it.
#pragma once
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/script/script_codes.h"
#include "game/script/vkl_script.h"
#include "tools/vkxasm/vkxasm.h"

class RecordingScript : public VKLScript {
 public:
  std::vector<std::string> calls;
  std::map<int32_t, int32_t> answers;  // request code -> result (0 when absent)
  int32_t nextObjectId = 100;
  int32_t nextTimerId = 500;
  std::map<std::string, int32_t> labels;  // of the last program loaded with Load

  // Assembles and loads a program; false (with the reason in error) when either fails.
  bool Load(std::string_view source, std::string* error = nullptr) {
    vkxasm::Assembly a = vkxasm::Assemble(source);
    if (!a.ok) {
      if (error) *error = a.error;
      return false;
    }
    labels = a.labels;
    if (!ScriptLoadImage("test.vkx", a.bytes.data(), a.bytes.size())) {
      if (error) *error = GetError() ? GetError() : "load failed";
      return false;
    }
    return true;
  }
  int32_t Label(const std::string& name) const {
    auto it = labels.find(name);
    return it == labels.end() ? -999999 : it->second;
  }

  int32_t CreateObject(int32_t kind, int32_t unused, int32_t x, int32_t y, int32_t z,
                       const char* name, int32_t team) override {
    std::ostringstream s;
    s << "Create(" << kind << "," << unused << "," << x << "," << y << "," << z << ","
      << (name ? "\"" + std::string(name) + "\"" : std::string("null")) << "," << team << ")";
    calls.push_back(s.str());
    return nextObjectId++;
  }
  int32_t DestroyObject(int32_t id) override {
    calls.push_back("Destroy(" + std::to_string(id) + ")");
    return 0;
  }
  void GameOver(const char* text, int32_t code) override {
    calls.push_back("GameOver(\"" + std::string(text) + "\"," + std::to_string(code) + ")");
  }

  // Q<code>(args) with the trailing unused (-1) arguments after the first left out; texts quoted, positions
  // as [x y z], paths as path[x y z|...], the timer id out pointer as &.
  int32_t Query(int32_t request, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
                intptr_t a6) override {
    using namespace script;
    const intptr_t args[6] = {a1, a2, a3, a4, a5, a6};
    int textArg = -1, positionArg = -1, pathArg = -1, outArg = -1;
    switch (request) {
      case ET_SOUND: case ET_CONFIG: case ET_ADDMENUITEM: textArg = 0; break;
      case ET_MESSAGE: case ET_RADIOMSG: textArg = 1; break;
      case ET_LAY_REQUEST: case QT_FINDNEARPOS: positionArg = 3; break;
      case QT_NEARPOS: positionArg = 1; break;
      case ET_SETPATH: pathArg = 1; break;
      case ET_TIMERSTART: outArg = 1; break;
      default: break;
    }
    int used = 6;
    while (used > 1 && args[used - 1] == -1) --used;
    std::ostringstream s;
    s << "Q" << request << "(";
    for (int i = 0; i < used; ++i) {
      if (i) s << ",";
      if (i == textArg) {
        s << "\"" << reinterpret_cast<const char*>(args[i]) << "\"";
      } else if (i == positionArg) {
        const int32_t* p = reinterpret_cast<const int32_t*>(args[i]);
        s << "[" << p[0] << " " << p[1] << " " << p[2] << "]";
      } else if (i == pathArg) {
        const ScriptPath* path = reinterpret_cast<const ScriptPath*>(args[i]);
        s << "path[";
        for (size_t k = 0; k < path->size(); ++k)
          s << (k ? "|" : "") << (*path)[k].x << " " << (*path)[k].y << " " << (*path)[k].z;
        s << "]";
      } else if (i == outArg) {
        s << "&";
        *reinterpret_cast<int32_t*>(args[i]) = nextTimerId++;
      } else {
        s << args[i];
      }
    }
    s << ")";
    calls.push_back(s.str());
    auto it = answers.find(request);
    return it == answers.end() ? 0 : it->second;
  }
};
