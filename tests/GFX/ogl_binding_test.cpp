// OpenGL library selection and binding over a recording loader: which files are tried and
// loaded for each requested type and machine, the private entries of each type, the table
// copy, and the fatal paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/ddraw.h"
#include "GFX/drivers/opengl/ogl_driver.h"
#include "GFX/init.h"
#include "GFX/state.h"
#include "GFX/windows_support.h"
#include "platform/rerado/config.h"
#include "platform/win32/message.h"
#include "GFX/result.h"
#include "GFX/ogl_context.h"
#include "GFX/ogl_entries.h"
#include "GFX/opengl.h"
#include "GFX/palette.h"
#include "gfx_test_drivers.h"
#include "platform/pcvideo/dib.h"

namespace {

// A library the fake machine has: every name it exports, with a real routine for some.
struct FakeLibrary {
  std::string file;
  bool exportsAll = true;  // any name is found
  // Consulted only after routines, so a name present in both is still found.
  std::set<std::string> missing;
  std::map<std::string, FARPROC> routines;
};

// The address of a map entry serves as the module handle. Adding other libraries leaves those
// addresses valid, but erasing an entry or replacing the whole machine ends them, so anything
// loaded has to be unloaded first.
struct FakeMachine {
  std::map<std::string, FakeLibrary> libraries;  // by upper-case file name
  std::vector<std::string> loads;                // every load asked, in order, as written
  std::vector<std::string> loaded;               // the loads that found their library
  int frees = 0;
};
// The loader callbacks carry no context argument, so they reach the current test's machine through
// this pointer. It must be set whenever a load, a free or a module lookup can happen.
FakeMachine* g_machine = nullptr;

// Makes lookups ignore case as Windows does, so "opengl32.dll" and "OPENGL32.DLL" find the same
// entry. The cast keeps negative char values away from toupper, which is not defined for them.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One shared address for every export without its own routine. Tests compare table entries with it
// to see that a name was bound straight from the library.
void Dummy() {}

HMODULE FakeLoad(LPCSTR name) {
  // Recorded before the lookup, so a failed try shows up in loads but not in loaded.
  g_machine->loads.push_back(name);
  auto it = g_machine->libraries.find(Upper(name));
  if (it == g_machine->libraries.end()) return nullptr;
  g_machine->loaded.push_back(name);
  return reinterpret_cast<HMODULE>(&it->second);
}
// A specific routine wins, then the missing set or exportsAll can refuse the name, and whatever is
// left resolves to Dummy.
FARPROC FakeProc(HMODULE module, LPCSTR name) {
  auto* lib = reinterpret_cast<FakeLibrary*>(module);
  if (auto it = lib->routines.find(name); it != lib->routines.end()) return it->second;
  if (!lib->exportsAll || lib->missing.count(name)) return nullptr;
  return &Dummy;
}
// Only counts. The library stays in the machine, so it can be loaded again after a free.
BOOL FakeFree(HMODULE) {
  ++g_machine->frees;
  return TRUE;
}
// Answers for a library the machine has, whether or not it was loaded, and leaves no trace in
// loads.
HMODULE FakeModuleHandle(LPCSTR name) {
  auto it = g_machine->libraries.find(Upper(name));
  return it == g_machine->libraries.end() ? nullptr : reinterpret_cast<HMODULE>(&it->second);
}
const GFX_oglLoader kFakeLoader = {&FakeLoad, &FakeProc, &FakeFree, &FakeModuleHandle, 0};
// Differs from kFakeLoader only in the last field, which makes the selection follow the Win32s
// rules.
const GFX_oglLoader kFakeWin32sLoader = {&FakeLoad, &FakeProc, &FakeFree, &FakeModuleHandle, 1};

// The pixel formats of the fake system OpenGL: one format with these flags.
DWORD g_formatFlags = 0;
// Like the Win32 call, returns the number of formats, so a caller may pass a null descriptor just
// to learn the count. Only the flags are written; the other fields stay as the caller left them.
int DescribeOne(HDC, int format, UINT, PIXELFORMATDESCRIPTOR* out) {
  if (format == 1 && out) out->dwFlags = g_formatFlags;
  return 1;
}

int g_gluInitCalls = 0;
GFX_oglFunctions* g_gluInitTable = nullptr;
void GluInit(GFX_oglFunctions* table) {
  ++g_gluInitCalls;
  g_gluInitTable = table;
}

// Zero makes the Mesa start-up report a version mismatch, which ends the load with a fatal error.
int g_mesaInitResult = 1;
std::string g_mesaVersion;
int MesaInit(const void*, const char* version) {
  g_mesaVersion = version;
  return g_mesaInitResult;
}

// Refuses a single name, to drive the fatal path for an incomplete sgi library; SGIProcAll below
// resolves everything.
void* SGIProc(const char* name) { return std::string(name) == "gfxResizeBuffers" ? nullptr : reinterpret_cast<void*>(&Dummy); }
void* SGIProcAll(const char*) { return reinterpret_cast<void*>(&Dummy); }

// Erases the signature so that routines of different types fit one map. A call is valid only after
// the pointer is cast back to the routine's own type.
template <class F>
FARPROC Routine(F f) {
  return reinterpret_cast<FARPROC>(f);
}

// Gives each test a fresh machine and a library with nothing loaded, automatic type selection and
// no application table. GDI32 and GLU are present from the start; a test adds the OpenGL libraries
// it needs.
class OpenGLBinding : public ::testing::Test {
 protected:
  FakeMachine machine;
  void SetUp() override {
    g_machine = &machine;
    g_formatFlags = 0;
    g_gluInitCalls = 0;
    g_gluInitTable = nullptr;
    g_mesaInitResult = 1;
    // Comes after g_machine is set, because unloading may free libraries through FakeFree, which
    // writes to the machine.
    GFX_oglUnload();
    // Setting the loader also drops the cached probe answers, so results from an earlier test
    // cannot leak into this one.
    GFX_oglSetLoader(&kFakeLoader);
    GFX_oglSelectType(GFX_oglAuto);
    GFX_setOpenGLFunc(nullptr);
    Have("GDI32.DLL");
    HaveGlu();
  }
  void TearDown() override {
    // Must come before g_machine is cleared: the frees it causes are counted through that pointer.
    GFX_oglUnload();
    GFX_setOpenGLFunc(nullptr);
    GFX_oglSetLoader(nullptr);
    GFX_oglSelectType(GFX_oglAuto);
    g_machine = nullptr;
  }
  // The GLU library, without the set-up entry a system GLU lacks.
  void HaveGlu() { Have("SGIGLU.DLL").missing.insert("gluInitGFX"); }
  // Creates the entry or returns the existing one with its routines and missing names kept. The
  // name must be in upper case, since FakeLoad searches by the upper-case form.
  FakeLibrary& Have(const std::string& file) {
    FakeLibrary& lib = machine.libraries[file];
    lib.file = file;
    return lib;
  }
  // The system OpenGL, with or without a hardware format.
  void HaveSystemOpenGL(bool hardware) {
    // The probe needs a real routine here, because Dummy would give it neither a format count nor
    // flags.
    Have("OPENGL32.DLL").routines["wglDescribePixelFormat"] = Routine(&DescribeOne);
    g_formatFlags = hardware ? PFD_SUPPORT_OPENGL : PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT;
  }
  // The start-up entry needs a real routine as well: its result decides whether the load goes on,
  // and Dummy returns none.
  void HaveMesa() { Have("MESAGL.DLL").routines["GFXMesaInitDLL"] = Routine(&MesaInit); }
  void HaveSGI() { Have("SGIGL.DLL").routines["gfxGetProcAddress"] = Routine(&SGIProcAll); }
};

}  // namespace

TEST_F(OpenGLBinding, SelectionByRequestAndMachine) {
  struct Case {
    const char* name;
    int requested;
    bool win32s, hardware, mesa, sgi;
    int effective;
    std::vector<std::string> loads;  // every load, the probes' and the tries' included
  };
  // The lower-case "opengl32.dll" is the hardware probe and the upper-case name is the real load.
  // A library listed twice in a row was first probed for, then loaded for use. SGIGLU.DLL comes
  // last in every case.
  const Case cases[] = {
      {"auto with a hardware format", GFX_oglAuto, false, true, false, false, GFX_oglMicrosoft,
       {"opengl32.dll", "OPENGL32.DLL", "SGIGLU.DLL"}},
      {"auto without one: sgi missing, microsoft", GFX_oglAuto, false, false, false, false, GFX_oglMicrosoft,
       {"opengl32.dll", "SGIGL.DLL", "OPENGL32.DLL", "SGIGLU.DLL"}},
      {"auto without one, sgi present", GFX_oglAuto, false, false, false, true, GFX_oglSGI,
       {"opengl32.dll", "SGIGL.DLL", "SGIGL.DLL", "SGIGLU.DLL"}},
      {"sgi requested on a hardware machine without its library", GFX_oglSGI, false, true, false, false,
       GFX_oglMicrosoft, {"SGIGL.DLL", "OPENGL32.DLL", "SGIGLU.DLL"}},
      // The hardware probe answers only for the auto type, so an explicit sgi request takes
      // the sgi library wherever it exists.
      {"sgi requested, its library present", GFX_oglSGI, false, true, false, true, GFX_oglSGI,
       {"SGIGL.DLL", "SGIGL.DLL", "SGIGLU.DLL"}},
      {"microsoft requested", GFX_oglMicrosoft, false, false, true, true, GFX_oglMicrosoft,
       {"OPENGL32.DLL", "SGIGLU.DLL"}},
      {"mesa requested and present", GFX_oglMesa, false, true, true, false, GFX_oglMesa,
       {"MESAGL.DLL", "MESAGL.DLL", "SGIGLU.DLL"}},
      {"mesa requested, missing", GFX_oglMesa, false, true, false, false, GFX_oglMicrosoft,
       {"MESAGL.DLL", "OPENGL32.DLL", "SGIGLU.DLL"}},
      {"3dfx requested, missing", GFX_ogl3Dfx, false, true, false, false, GFX_oglMicrosoft,
       {"3DFXGL.DLL", "OPENGL32.DLL", "SGIGLU.DLL"}},
      {"win32s auto ends at mesa", GFX_oglAuto, true, true, true, true, GFX_oglMesa,
       {"MESAGL.DLL", "MESAGL.DLL", "SGIGLU.DLL"}},
      {"win32s microsoft ends at mesa", GFX_oglMicrosoft, true, true, true, false, GFX_oglMesa,
       {"MESAGL.DLL", "MESAGL.DLL", "SGIGLU.DLL"}},
      {"win32s sgi ends at mesa", GFX_oglSGI, true, false, true, true, GFX_oglMesa,
       {"MESAGL.DLL", "MESAGL.DLL", "SGIGLU.DLL"}},
      {"win32s without mesa falls back to microsoft", GFX_oglAuto, true, false, false, false, GFX_oglMicrosoft,
       {"MESAGL.DLL", "OPENGL32.DLL", "SGIGLU.DLL"}},
  };
  for (const Case& c : cases) {
    // Replacing the machine destroys the entries that old handles point to, so each round ends
    // with an unload before the next one starts.
    machine = FakeMachine{};
    Have("GDI32.DLL");
    HaveGlu();
    // The system library exists in every case; only the generic flag of its format changes. That
    // is why each missing library can fall back to the microsoft type.
    HaveSystemOpenGL(c.hardware);
    if (c.mesa) HaveMesa();
    if (c.sgi) HaveSGI();
    GFX_oglSetLoader(c.win32s ? &kFakeWin32sLoader : &kFakeLoader);  // a new machine: the probes ask again
    GFX_oglSelectType(c.requested);
    EXPECT_EQ(GFX_oglLoad(nullptr), 1) << c.name;
    EXPECT_EQ(GFX_oglEffectiveType(), c.effective) << c.name;
    EXPECT_EQ(machine.loads, c.loads) << c.name;
    // A library loaded as a try or a probe is freed at once; the chosen two stay.
    EXPECT_EQ(machine.frees, int(machine.loaded.size()) - 2) << c.name;
    GFX_oglUnload();
    EXPECT_EQ(machine.frees, int(machine.loaded.size())) << c.name;
  }
}

TEST_F(OpenGLBinding, HardwareProbeCachesAndAnswersOnlyForAuto) {
  struct Case {
    const char* name;
    DWORD flags;
    int expected;
  };
  const Case cases[] = {
      {"neither generic flag: a full implementation", PFD_SUPPORT_OPENGL, 1},
      {"generic and accelerated", PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED, 1},
      {"generic only: software", PFD_GENERIC_FORMAT, 0},
      {"accelerated without generic", PFD_GENERIC_ACCELERATED, 0},
  };
  for (const Case& c : cases) {
    HaveSystemOpenGL(true);
    // Drops the answer cached by the previous case; without this the later flags would not be
    // looked at.
    GFX_oglSetLoader(&kFakeLoader);
    g_formatFlags = c.flags;
    EXPECT_EQ(GFX_oglProbeHardwareICD(), c.expected) << c.name;
    // Flipping the generic bit turns the first case into a software format, which would answer 0
    // if the machine were asked again. The unchanged result shows that the cache was used.
    g_formatFlags = c.flags ^ PFD_GENERIC_FORMAT;  // a changed machine is not asked again
    EXPECT_EQ(GFX_oglProbeHardwareICD(), c.expected) << c.name;
  }
  GFX_oglSetLoader(&kFakeLoader);
  // The earlier probes left entries here. Clearing them lets the check below show that the
  // microsoft type is answered without touching a library.
  machine.loads.clear();
  GFX_oglSelectType(GFX_oglMicrosoft);
  EXPECT_EQ(GFX_oglProbeHardwareICD(), 0);
  EXPECT_TRUE(machine.loads.empty());
  GFX_oglSelectType(GFX_oglAuto);
  machine.libraries.erase("OPENGL32.DLL");
  EXPECT_EQ(GFX_oglProbeHardwareICD(), 0);  // no library: no hardware
}

TEST_F(OpenGLBinding, BoardProbeIsRefusedForOtherTypesAndFindsNoBoardWithoutItsLibrary) {
  // For these types the probe answers 0 before any load, as the empty list after the loop
  // confirms.
  for (int type : {GFX_oglMicrosoft, GFX_oglSGI, GFX_oglMesa}) {
    GFX_oglSelectType(type);
    EXPECT_EQ(GFX_oglProbe3Dfx(nullptr, nullptr), 0) << type;
  }
  EXPECT_TRUE(machine.loads.empty());
  GFX_oglSelectType(GFX_oglAuto);
  // Starts at a value the probe would not report, so the 0 below proves that the count was written
  // even though no board was found.
  int count = -1;
  EXPECT_EQ(GFX_oglProbe3Dfx(&count, nullptr), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(machine.loads, std::vector<std::string>{"3DFXGL.DLL"});
  // A negative answer is cached too, so the missing library is not searched for a second time.
  EXPECT_EQ(GFX_oglProbe3Dfx(&count, nullptr), 0);  // cached: not loaded again
  EXPECT_EQ(machine.loads.size(), 1u);
}

TEST_F(OpenGLBinding, PrivateEntriesByType) {
  HaveSystemOpenGL(true);
  GFX_oglSelectType(GFX_oglMicrosoft);
  GFX_oglLoad(nullptr);
  // The microsoft type: pixel formats and swap from gdi32, contexts from the library; the
  // window position is emulated.
  EXPECT_NE(GFX_ogl.SwapBuffers, nullptr);
  EXPECT_NE(GFX_ogl.wglCreateContext, nullptr);
  // Entries private to the other types stay null after a microsoft load.
  EXPECT_EQ(GFX_ogl.GFXMesaCreateContext, nullptr);
  EXPECT_EQ(GFX_ogl.gfxCreateContext, nullptr);
  EXPECT_NE(GFX_oglTable.glWindowPos4fMESA, nullptr);
  // Equality with Dummy shows that the entry was taken from the library itself and not replaced by
  // an internal routine.
  EXPECT_EQ(GFX_oglTable.glClear, reinterpret_cast<void (*)(GLbitfield)>(&Dummy));
  EXPECT_EQ(GFX_oglTable.gluSphere,
            reinterpret_cast<void (*)(GLUquadric*, GLdouble, GLint, GLint)>(&Dummy));
  EXPECT_EQ(GFX_oglTable.size, GFX_oglTableBytes);
  // Needed before changing the type: a load while a library is already loaded binds nothing new,
  // so the Mesa entries would not be filled in.
  GFX_oglUnload();

  HaveMesa();
  GFX_oglSelectType(GFX_oglMesa);
  GFX_oglLoad(nullptr);
  // The start-up routine receives the version string the library was built to expect and can
  // reject the DLL by returning 0.
  EXPECT_EQ(g_mesaVersion, "4.0");
  EXPECT_NE(GFX_ogl.GFXMesaCreateContext, nullptr);
  // The Mesa library's own extensions are bound.
  EXPECT_EQ(GFX_oglTable.glResizeBuffersMESA, reinterpret_cast<void (*)()>(&Dummy));
  GFX_oglUnload();
}

TEST_F(OpenGLBinding, SecondLoadCopiesToANewApplicationTableAndCallsGluAgain) {
  HaveSystemOpenGL(true);
  // HaveGlu listed this name as missing, but routines are searched first, so the entry is found in
  // this test.
  machine.libraries["SGIGLU.DLL"].routines["gluInitGFX"] = Routine(&GluInit);
  GFX_oglLoad(nullptr);
  EXPECT_EQ(g_gluInitCalls, 1);
  EXPECT_EQ(g_gluInitTable, &GFX_oglTable);
  const size_t loads = machine.loads.size();
  GFX_oglFunctions app{};
  // The size has to be filled in before the table is handed over, since a different value is a
  // fatal error.
  app.size = GFX_oglTableBytes;
  // With the library already loaded the table is copied at once, without waiting for the next
  // load.
  GFX_setOpenGLFunc(&app);
  EXPECT_EQ(std::memcmp(&app, &GFX_oglTable, sizeof app), 0);
  // Damages the application's copy so the next load has something to restore. Its return to the
  // library's value shows that a repeated load copies the whole table again.
  app.glClear = nullptr;
  GFX_oglLoad(nullptr);
  EXPECT_EQ(machine.loads.size(), loads);  // nothing loaded or bound again
  // The GLU set-up runs on each load, even when no library has to be opened.
  EXPECT_EQ(g_gluInitCalls, 2);
  EXPECT_EQ(app.glClear, GFX_oglTable.glClear);
  EXPECT_EQ(app.size, GFX_oglTableBytes);
}

TEST_F(OpenGLBinding, SystemGluWithoutItsSetUpEntryIsNotCalled) {
  HaveSystemOpenGL(true);
  EXPECT_EQ(GFX_oglLoad(nullptr), 1);
  // This entry is optional: its absence leaves a null pointer and the load succeeds. A missing
  // ordinary GLU entry such as gluTessCallback is fatal instead.
  EXPECT_EQ(GFX_ogl.gluInitGFX, nullptr);
}

TEST_F(OpenGLBinding, SelectTypeByName) {
  struct Case {
    const char* name;
    int result, type;
  } cases[] = {{"MESA", 1, GFX_oglMesa},         {"auto", 1, GFX_oglAuto}, {"Microsoft", 1, GFX_oglMicrosoft},
               {"3DFX", 1, GFX_ogl3Dfx},         {"sgi", 1, GFX_oglSGI},   {"opengl", 0, GFX_oglSGI},
               {"", 0, GFX_oglSGI},              {"mesa ", 0, GFX_oglSGI}};
  // The order of the cases matters. Names match without regard to case, but a trailing space is
  // not trimmed, and a rejected name leaves the type alone. The last three cases therefore still
  // report sgi, set by the case before them.
  for (const Case& c : cases) {
    EXPECT_EQ(GFX_oglSelectTypeByName(c.name), c.result) << c.name;
    EXPECT_EQ(GFX_oglRequestedType(), c.type) << c.name;
  }
  EXPECT_EQ(GFX_oglSelectTypeByName(nullptr), 0);
  EXPECT_STREQ(GFX_oglTypeNames[4], "3dfx");
  // The name table ends with a null pointer after its five names.
  EXPECT_EQ(GFX_oglTypeNames[5], nullptr);
}

TEST_F(OpenGLBinding, UnloadPutsTheDispatchLineIntoTheEnvironment) {
  ::unsetenv("__GL_OVERRIDE_DISPATCH");
  // The variable is written only when something was really unloaded, so this call must leave it
  // unset.
  GFX_oglUnload();  // nothing loaded: nothing happens
  EXPECT_EQ(std::getenv("__GL_OVERRIDE_DISPATCH"), nullptr);
  HaveSystemOpenGL(true);
  GFX_oglLoad(nullptr);
  EXPECT_EQ(GFX_oglLoaded(), 1);
  GFX_oglUnload();
  EXPECT_EQ(GFX_oglLoaded(), 0);
  ASSERT_NE(std::getenv("__GL_OVERRIDE_DISPATCH"), nullptr);
  EXPECT_STREQ(std::getenv("__GL_OVERRIDE_DISPATCH"), "0");
}

using OpenGLBindingDeathTest = OpenGLBinding;

TEST_F(OpenGLBindingDeathTest, FatalPaths) {
  // In this style each death check starts the test program anew and runs this test up to the
  // statement concerned. The set-up between checks therefore has to be repeatable, and an exit in
  // the child leaves the parent's library state as it was.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // No system OpenGL at all.
  EXPECT_EXIT(GFX_oglLoad(nullptr), ::testing::ExitedWithCode(1), "Unable to load OpenGL!");
  HaveSystemOpenGL(true);
  machine.libraries["SGIGLU.DLL"].missing.insert("gluTessCallback");
  EXPECT_EXIT(GFX_oglLoad(nullptr), ::testing::ExitedWithCode(1), "GetProcAddress\\(\"gluTessCallback\"\\) failed!");
  // Each defect is taken back before the next one is planted, so that the expected message can
  // only come from the new one.
  machine.libraries["SGIGLU.DLL"].missing.erase("gluTessCallback");
  machine.libraries["OPENGL32.DLL"].missing.insert("glViewport");
  EXPECT_EXIT(GFX_oglLoad(nullptr), ::testing::ExitedWithCode(1), "GetProcAddress\\(\"glViewport\"\\) failed!");
  machine.libraries["OPENGL32.DLL"].missing.clear();

  g_mesaInitResult = 0;
  HaveMesa();
  GFX_oglSelectType(GFX_oglMesa);
  EXPECT_EXIT(GFX_oglLoad(nullptr), ::testing::ExitedWithCode(1), "Version mis-match in MESAGL.DLL!");
  // Replaces the lookup routine with the one that refuses gfxResizeBuffers, which the sgi type
  // requires.
  Have("SGIGL.DLL").routines["gfxGetProcAddress"] = Routine(&SGIProc);
  GFX_oglSelectType(GFX_oglSGI);
  GFX_oglSetLoader(&kFakeLoader);
  g_formatFlags = PFD_GENERIC_FORMAT;  // no hardware: the sgi library is taken
  EXPECT_EXIT(GFX_oglLoad(nullptr), ::testing::ExitedWithCode(1), "gfxGetProcAddress\\(\"gfxResizeBuffers\"\\) failed!");

  GFX_oglFunctions app{};
  // One byte short is enough to be refused: the size must match exactly.
  app.size = GFX_oglTableBytes - 1;
  EXPECT_EXIT(GFX_setOpenGLFunc(&app), ::testing::ExitedWithCode(1),
              "Incorrect structure size passed to GFX_setOpenGLFunc");
  // The table of the old 32-bit layout is refused too.
  app.size = 1560;
  EXPECT_EXIT(GFX_setOpenGLFunc(&app), ::testing::ExitedWithCode(1),
              "Incorrect structure size passed to GFX_setOpenGLFunc");

  GFX_oglSelectType(GFX_oglMicrosoft);
  // This load happens in the parent process, so it needs the explicit unload below before another
  // type can be bound.
  GFX_oglLoad(nullptr);
  EXPECT_EXIT(glResizeBuffersMESA(), ::testing::ExitedWithCode(1),
              "Unimplemented function called!\nThe OpenGL implementation you selected does not implement this function.");
  GFX_oglUnload();
  // The sgi type has no window-system entries.
  GFX_oglSelectType(GFX_oglSGI);
  Have("SGIGL.DLL").routines["gfxGetProcAddress"] = Routine(&SGIProcAll);
  GFX_oglLoad(nullptr);
  EXPECT_EQ(GFX_oglEffectiveType(), GFX_oglSGI);
  // The slot holds a routine that stops the program with a message, so it can be called and is not
  // a null pointer.
  EXPECT_EXIT(GFX_ogl.SwapBuffers(nullptr), ::testing::ExitedWithCode(1), "Unimplemented function called!");
}

// ---- visuals, contexts and buffers over the recording machine ----

namespace {

// Collects what the library asks of the window system and lets a test choose the result of each
// step. OpenGLContexts resets it for every test.
struct WindowSystemRecord {
  // Descriptors are stored by value, so they can be examined after the call that supplied them has
  // returned.
  std::vector<PIXELFORMATDESCRIPTOR> chosen, set;
  int chooseResult = 1, setResult = TRUE;
  // Made-up handle. The recording routines do not look behind it, so it only has to differ from
  // null, which means failure.
  HGLRC createResult = reinterpret_cast<HGLRC>(0x1234);
  int creates = 0, deletes = 0, swaps = 0;
  std::vector<GLenum> drawBuffers;
} g_ws;

int RecChoose(HDC, const PIXELFORMATDESCRIPTOR* p) {
  g_ws.chosen.push_back(*p);
  return g_ws.chooseResult;
}
BOOL RecSet(HDC, int, const PIXELFORMATDESCRIPTOR* p) {
  g_ws.set.push_back(*p);
  return g_ws.setResult;
}
int RecGet(HDC) { return 1; }
// A 3:3:2 format, as the 8-bit palette is built from it.
int RecDescribe(HDC, int, UINT, PIXELFORMATDESCRIPTOR* out) {
  if (out) {
    *out = PIXELFORMATDESCRIPTOR{};
    // Red takes bits 5 to 7, green bits 2 to 4 and blue bits 0 to 1, its shift staying zero. Index
    // 0xE0 is therefore full red.
    out->cRedBits = 3, out->cRedShift = 5, out->cGreenBits = 3, out->cGreenShift = 2, out->cBlueBits = 2;
  }
  return 1;
}
BOOL RecSwap(HDC) {
  ++g_ws.swaps;
  return TRUE;
}
HGLRC RecCreate(HDC) {
  ++g_ws.creates;
  return g_ws.createResult;
}
BOOL RecDelete(HGLRC) {
  ++g_ws.deletes;
  return TRUE;
}
BOOL RecMakeCurrent(HDC, HGLRC) { return TRUE; }
void RecDrawBuffer(GLenum mode) { g_ws.drawBuffers.push_back(mode); }

// A memory DC of the depth in the packed drivers' first layout (8 bits: palette).
GFX_DC* MemoryDC(int width, int height, int bits) {
  // Picks the entry of PACK_pixelFormats for the depth. Everything but 15, 16 and 24 ends at 4;
  // for 8 bits the index goes unused, because null is passed instead.
  const int index = bits == 15 ? 0 : bits == 16 ? 1 : bits == 24 ? 2 : 4;
  return GFX_createMemoryDC(width, height, bits, bits == 8 ? nullptr : &PACK_pixelFormats[index]);
}

// Extends the machine with recording window-system routines and a working library with the packed
// drivers, so contexts can be created on real DCs. Pixel-format and swap routines go into GDI32
// because the microsoft type takes them from there.
class OpenGLContexts : public OpenGLBinding {
 protected:
  void SetUp() override {
    // The base set-up comes first: it points g_machine at this test's machine and installs the
    // fake loader, on which the steps below build.
    OpenGLBinding::SetUp();
    gfxtest::ResetLibrary();
    // The drivers have to be registered before GFX_init, which chooses among them.
    GFX_registerPackedDrivers();
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
    pcvideo::ResetSystemPalette();
    g_ws = WindowSystemRecord{};
    HaveSystemOpenGL(true);
    FakeLibrary& gl = machine.libraries["OPENGL32.DLL"];
    gl.routines["wglCreateContext"] = Routine(&RecCreate);
    gl.routines["wglDeleteContext"] = Routine(&RecDelete);
    gl.routines["wglMakeCurrent"] = Routine(&RecMakeCurrent);
    gl.routines["glDrawBuffer"] = Routine(&RecDrawBuffer);
    FakeLibrary& gdi = machine.libraries["GDI32.DLL"];
    gdi.routines["ChoosePixelFormat"] = Routine(&RecChoose);
    gdi.routines["SetPixelFormat"] = Routine(&RecSet);
    gdi.routines["GetPixelFormat"] = Routine(&RecGet);
    gdi.routines["DescribePixelFormat"] = Routine(&RecDescribe);
    gdi.routines["SwapBuffers"] = Routine(&RecSwap);
    // An explicit type skips the hardware probe, so the loads in these tests do not depend on the
    // format flags.
    GFX_oglSelectType(GFX_oglMicrosoft);
  }
  void TearDown() override {
    // Runs before the base tear-down, so anything it releases still finds the fake machine in
    // place.
    gfxtest::ResetLibrary();
    pcvideo::ResetSystemPalette();
    OpenGLBinding::TearDown();
  }
};

}  // namespace

TEST_F(OpenGLContexts, MemoryDCRefusesDoubleBufferingBeforeTheLibraryIsAsked) {
  GFX_DC* dc = MemoryDC(16, 8, 32);
  ASSERT_NE(dc, nullptr) << GFX_resultCode;
  // The six values are RGBA mode, alpha, double buffering, depth bits, stencil bits and
  // accumulation bits. This visual differs from the accepted one below only in the third.
  const int32_t doubleBuffered[6] = {1, 0, 1, 16, 0, 0};
  EXPECT_EQ(GFX_oglSetVisual(dc, doubleBuffered), 0);
  // No descriptor was recorded, so the refusal came before a pixel format was chosen.
  EXPECT_TRUE(g_ws.chosen.empty());
  const int32_t single[6] = {1, 0, 0, 16, 0, 0};
  EXPECT_EQ(GFX_oglSetVisual(dc, single), 1);
  ASSERT_EQ(g_ws.set.size(), 1u);
  // A memory DC draws to a bitmap, as a generic format.
  EXPECT_EQ(g_ws.set[0].dwFlags & (PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT | PFD_DRAW_TO_WINDOW),
            PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT);
}

TEST_F(OpenGLContexts, DescriptorFromTheVisualAndTheDC) {
  struct Case {
    const char* name;
    int bits;
    int32_t visual[6];
    BYTE colorBits, alphaBits, depthBits, stencilBits, accumBits, pixelType;
    DWORD flags;
  };
  // Depth decides more than the visual does. 15 bits are requested as 16, only 8-bit DCs need a
  // palette, and colour index is honoured only at 8 bits. The alpha value is a switch: 1 becomes 8
  // alpha bits in the 32-bit case.
  const Case cases[] = {
      {"15 bits ask for 16", 15, {1, 0, 0, 16, 0, 0}, 16, 0, 16, 0, 0, PFD_TYPE_RGBA,
       PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT},
      {"8 bits need a palette", 8, {1, 0, 0, 0, 0, 0}, 8, 0, 0, 0, 0, PFD_TYPE_RGBA,
       PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT | PFD_NEED_PALETTE},
      {"8 bits colour index", 8, {0, 0, 0, 0, 0, 0}, 8, 0, 0, 0, 0, PFD_TYPE_COLORINDEX,
       PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT | PFD_NEED_PALETTE},
      {"32 bits with alpha, stencil and accumulation", 32, {1, 1, 0, 24, 8, 16}, 32, 8, 24, 8, 16, PFD_TYPE_RGBA,
       PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT},
      {"16-bit colour index stays RGBA", 16, {0, 0, 0, 0, 0, 0}, 16, 0, 0, 0, 0, PFD_TYPE_RGBA,
       PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT},
  };
  for (const Case& c : cases) {
    GFX_DC* dc = MemoryDC(8, 8, c.bits);
    ASSERT_NE(dc, nullptr) << c.name;
    const PIXELFORMATDESCRIPTOR p = GFX_oglDescriptor(dc, c.visual);
    // 40 bytes is the size of the Win32 structure.
    EXPECT_EQ(p.nSize, 40) << c.name;
    EXPECT_EQ(p.nVersion, 1) << c.name;
    EXPECT_EQ(p.cColorBits, c.colorBits) << c.name;
    EXPECT_EQ(p.cAlphaBits, c.alphaBits) << c.name;
    EXPECT_EQ(p.cDepthBits, c.depthBits) << c.name;
    EXPECT_EQ(p.cStencilBits, c.stencilBits) << c.name;
    EXPECT_EQ(p.cAccumBits, c.accumBits) << c.name;
    EXPECT_EQ(p.iPixelType, c.pixelType) << c.name;
    EXPECT_EQ(p.dwFlags, c.flags) << c.name;
    GFX_destroyDC(dc);
  }
}

TEST_F(OpenGLContexts, FlagsBuildTheVisualOfAWindowedDC) {
  int window = 0;
  // The address of a local variable serves as the window handle. Its client size is registered
  // first so that the DC has dimensions to be created with, and it is cleared at the end, before
  // the variable goes away.
  pcvideo::SetClientSize(&window, 32, 16);
  GFX_DC* dc = GFX_createWindowedDC(&window);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(GFX_oglCreateContext(dc, GFX_oglDoubleBuffer | GFX_oglDepthBuffer), 1);
  int32_t visual[6];
  GFX_oglGetVisual(dc, visual);
  // RGBA is the default, the double-buffer flag sets the third value, and the depth flag asks for
  // 16 bits.
  const int32_t expected[6] = {1, 0, 1, 16, 0, 0};
  EXPECT_TRUE(std::equal(visual, visual + 6, expected));
  ASSERT_EQ(g_ws.set.size(), 1u);
  EXPECT_EQ(g_ws.set[0].dwFlags, PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW);
  GFX_oglSwapBuffers(dc, 0);
  EXPECT_EQ(g_ws.swaps, 1);
  // A windowed DC draws through OpenGL only double-buffered.
  GFX_DC* other = GFX_createWindowedDC(&window);
  // A refused request must not disturb the first DC: the count stays at 1 and the library stays
  // loaded.
  EXPECT_EQ(GFX_oglCreateContext(other, GFX_oglDepthBuffer), 0);
  EXPECT_EQ(GFX_oglContextCount(), 1);
  EXPECT_EQ(GFX_oglLoaded(), 1);
  // Deleting the last context also unloads the library, so a later context has to load it again.
  GFX_oglDeleteContext(dc);
  EXPECT_EQ(g_ws.deletes, 1);
  EXPECT_EQ(GFX_oglContextCount(), 0);
  EXPECT_EQ(GFX_oglLoaded(), 0);
  pcvideo::ClearClientSize(&window);
}

TEST_F(OpenGLContexts, FailedCreationKeepsTheLibraryForOtherContexts) {
  GFX_DC* first = MemoryDC(8, 8, 32);
  GFX_DC* second = MemoryDC(8, 8, 32);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(GFX_oglCreateContext(first, 0), 1);
  // The first failure comes at the last step, after the pixel format was accepted. The later
  // setResult makes the attempt fail earlier, while the format is being set. Neither may change
  // the context count.
  g_ws.createResult = nullptr;
  EXPECT_EQ(GFX_oglCreateContext(second, 0), 0);
  EXPECT_EQ(GFX_oglContextCount(), 1);
  EXPECT_EQ(GFX_oglLoaded(), 1);  // the first context still draws
  g_ws.setResult = FALSE;
  EXPECT_EQ(GFX_oglCreateContext(second, 0), 0);
  EXPECT_EQ(GFX_oglContextCount(), 1);
  EXPECT_EQ(GFX_oglLoaded(), 1);
  GFX_oglDeleteContext(first);
  EXPECT_EQ(GFX_oglLoaded(), 0);
  // The only context failing unloads at once.
  g_ws = WindowSystemRecord{};
  // With no other context alive, the failed attempt has to undo its own load, which leaves both
  // the count and the loaded state at zero.
  g_ws.createResult = nullptr;
  EXPECT_EQ(GFX_oglCreateContext(first, 0), 0);
  EXPECT_EQ(GFX_oglContextCount(), 0);
  EXPECT_EQ(GFX_oglLoaded(), 0);
}

TEST_F(OpenGLContexts, EightBitRGBPaletteWithTheStaticColours) {
  struct Case {
    const char* name;
    unsigned screenUse;
    bool staticColours;
  } cases[] = {{"static colours kept", pcvideo::SYSPAL_STATIC, true},
               {"no static colours", pcvideo::SYSPAL_NOSTATIC, false}};
  // Entry s of this list is the palette index that receives staticRGB[s] while the static colours
  // are kept.
  const int staticIndex[12] = {3, 24, 27, 64, 67, 88, 173, 181, 236, 247, 164, 91};
  const uint32_t staticRGB[12] = {0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                  0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080};
  for (const Case& c : cases) {
    pcvideo::ResetSystemPalette();
    // Has to be set before the context is created. Creation reads this setting to decide about the
    // static colours and then changes it to SYSPAL_NOSTATIC, which is why each round resets it.
    pcvideo::SetSystemPaletteUse(nullptr, c.screenUse);
    GFX_DC* dc = MemoryDC(8, 8, 8);
    ASSERT_NE(dc, nullptr) << c.name;
    ASSERT_EQ(GFX_oglCreateContext(dc, 0), 1) << c.name;
    uint32_t palette[256];
    GFX_getPalette(dc, palette, 256, 0);
    // The reference: each index as 3:3:2 bits, widened.
    const uint8_t three[] = {0, 36, 73, 109, 146, 182, 219, 255}, two[] = {0, 85, 170, 255};
    // Index 24 is binary 000 110 00, so green has the value 6, widened to 219, which gives
    // 0x00DB00. With static colours kept, that entry is 0x008000 instead.
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t rgb = uint32_t(three[i >> 5]) << 16 | uint32_t(three[(i >> 2) & 7]) << 8 | two[i & 3];
      for (int s = 0; s < 12; ++s)
        if (c.staticColours && staticIndex[s] == int(i)) rgb = staticRGB[s];
      // The top byte is masked off, since only the colour is compared.
      EXPECT_EQ(palette[i] & 0xFFFFFF, rgb) << c.name << " entry " << i;
    }
    // The library now asks for no static colours.
    EXPECT_EQ(pcvideo::GetSystemPaletteUse(nullptr), pcvideo::SYSPAL_NOSTATIC) << c.name;
    GFX_oglDeleteContext(dc);
    GFX_destroyDC(dc);
  }
}

// GL_LEFT and GL_RIGHT keep the current front or back choice, while GL_BACK_LEFT and GL_FRONT_LEFT
// name the buffer themselves. The library and the DC state must both receive the reduced value.
TEST_F(OpenGLContexts, DrawBufferSelection) {
  struct Case {
    GLenum current, mode, stored, passed;
  } cases[] = {
      {GL_BACK, GL_LEFT, GL_BACK, GL_BACK},      {GL_FRONT, GL_LEFT, GL_FRONT, GL_FRONT},
      {GL_BACK, GL_RIGHT, GL_BACK, GL_BACK},     {GL_FRONT, GL_RIGHT, GL_FRONT, GL_FRONT},
      {GL_FRONT, GL_BACK_LEFT, GL_BACK, GL_BACK}, {GL_BACK, GL_FRONT_LEFT, GL_FRONT, GL_FRONT},
      {GL_BACK, 0x408, 0x408, 0x408},            // GL_FRONT_AND_BACK passes unchanged
  };
  GFX_DC* dc = MemoryDC(8, 8, 32);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(GFX_oglCreateContext(dc, 0), 1);
  // glDrawBuffer works on GFX_currentDC, so the DC has to be current before its state is set or
  // read.
  GFX_makeCurrentDC(dc);
  for (const Case& c : cases) {
    g_ws.drawBuffers.clear();
    GFX_currentDC.glDrawBuffer = c.current;
    glDrawBuffer(c.mode);
    EXPECT_EQ(GFX_currentDC.glDrawBuffer, c.stored) << c.mode;
    EXPECT_EQ(g_ws.drawBuffers, std::vector<GLenum>{c.passed}) << c.mode;
  }
  // The DC is detached before its context is deleted, so no current DC refers to a deleted
  // context.
  GFX_makeCurrentDC(nullptr);
  GFX_oglDeleteContext(dc);
}

TEST_F(OpenGLContexts, ResizeOfAFullScreenOpenGLDCKeepsItsBuffers) {
  GFX_DC* dc = MemoryDC(8, 8, 32);
  GFX_DC* back = MemoryDC(8, 8, 32);
  ASSERT_TRUE(dc && back);
  dc->glBackDC = back;
  const uint32_t kind = dc->kind;
  // A memory DC is relabelled for the call, so the full-screen path runs without a real display.
  // The original kind is put back right after the check, since the DC is still a memory DC to
  // everything that follows.
  dc->kind = GFX_dcFullScreenGL;
  GFX_oglLoad(dc);
  EXPECT_EQ(GFX_oglResizeBuffers(dc), 0);
  // The same pointer shows that the back buffer was neither freed nor replaced.
  EXPECT_EQ(dc->glBackDC, back);
  dc->kind = kind;
  // Without a back buffer nothing is made.
  dc->glBackDC = nullptr;
  EXPECT_EQ(GFX_oglResizeBuffers(dc), 0);
  EXPECT_EQ(dc->glBackDC, nullptr);
}

// ---- the OpenGL driver records on a ReradoDraw display ----

namespace {

namespace rd = platform::rerado;
constexpr char kDriverTestClass[] = "OpenGLDriverTestWindow";
LRESULT DriverTestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Searches the mode list for an exact match of size and depth. Callers use the result directly as
// a table index, so they must ask for modes the list contains; -1 would point before the table.
int ModeOf(int width, int height, int bits) {
  for (int m = 0; m < GFX_modeCount; ++m) {
    int w, h, b;
    if (GFX_modeResolution(m, &w, &h, &b) && w == width && h == height && b == bits) return m;
  }
  return -1;
}

// Adds a real window and a configured ReradoDraw display, so the driver records can detect modes
// and create display DCs.
class OpenGLDrivers : public OpenGLContexts {
 protected:
  HWND window = nullptr;
  void SetUp() override {
    OpenGLContexts::SetUp();
    platform::ResetMessageQueue();
    WNDCLASSA wc;
    wc.lpfnWndProc = DriverTestProc;
    wc.lpszClassName = kDriverTestClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
    window = CreateWindowExA(0, kDriverTestClass, "test", WS_CAPTION, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                             nullptr);
    GFX_setMainWindow(window);
    rd::ReradoConfig c = rd::DefaultConfig();
    c.modes = {{640, 480, 8}, {640, 480, 16}, {800, 600, 32}};
    // The old ReradoDraw object and its remembered modes are dropped before the new configuration
    // is set, so that detection sees the three modes above.
    GFX_releaseReradoDraw();
    GFX_ddForgetModes();
    rd::SetConfig(c);
    // The base class selected the microsoft type, under which these drivers find nothing, so
    // automatic selection is restored.
    GFX_oglSelectType(GFX_oglAuto);
  }
  void TearDown() override {
    // The library is shut down while its main window still exists; the window and its class go
    // afterwards.
    GFX_exit();
    GFX_setMainWindow(nullptr);
    DestroyWindow(window);
    UnregisterClassA(kDriverTestClass, nullptr);
    platform::ResetMessageQueue();
    rd::ResetConfig();
    OpenGLContexts::TearDown();
  }
  // Detection through one record; the caller's driver id before and after.
  static int Detect(const GFX_driverRecord& record, int wanted, int* driverId, GFX_modeEntry* table) {
    // Marks every mode as unclaimed, so an entry that names a slot afterwards was written by this
    // detection.
    for (int m = 0; m < GFX_modeCount; ++m) table[m] = {GFX_noDriver, 0, 0};
    int suggested = -1;
    // 30 is the driver slot handed in, and the tests expect it back in the entries the driver
    // claims.
    return record.detect(30, wanted, driverId, &suggested, table);
  }
};

}  // namespace

TEST_F(OpenGLDrivers, DetectionByTypeAndWantedDriver) {
  struct Case {
    const char* name;
    int type, wanted, callerId;
    bool hardware;
    int windowed, fullScreen, idAfterWindowed;
  };
  // A successful detection sets the caller's id to 9, from below as well as from above: both 6 and
  // 11 end there. When nothing is detected the id stays as given.
  const Case cases[] = {
      {"microsoft: the windowed driver only", GFX_oglMicrosoft, 255, 6, true, 0, 0, 6},
      {"auto with a hardware format", GFX_oglAuto, 255, 6, true, 1, 0, 9},
      {"wanted 10: windowed yes, full screen no", GFX_oglAuto, 10, 6, true, 1, 0, 9},
      {"wanted 8: neither", GFX_oglAuto, 8, 6, true, 0, 0, 6},
      {"id forced down to 9 from 11", GFX_oglAuto, 255, 11, true, 1, 0, 9},
      {"no hardware format: nothing", GFX_oglAuto, 255, 6, false, 0, 0, 6},
      {"sgi requested: nothing", GFX_oglSGI, 255, 6, true, 0, 0, 6},
  };
  for (const Case& c : cases) {
    HaveSystemOpenGL(c.hardware);
    // The hardware answer is cached, so it has to be dropped before the new case's format flag
    // counts.
    GFX_oglSetLoader(&kFakeLoader);
    GFX_oglSelectType(c.type);
    GFX_modeEntry table[GFX_modeCount];
    int id = c.callerId;
    EXPECT_EQ(Detect(OPENGL_driver, c.wanted, &id, table), c.windowed) << c.name;
    EXPECT_EQ(id, c.idAfterWindowed) << c.name;
    if (c.windowed) {
      // One page each, flagged for OpenGL.
      const GFX_modeEntry& e = table[ModeOf(640, 480, 16)];
      EXPECT_EQ(e.driverSlot, 30) << c.name;
      EXPECT_EQ(e.pages, 1) << c.name;
      EXPECT_EQ(e.flags, GFX_mode3DAccel) << c.name;
      EXPECT_EQ(table[ModeOf(640, 480, 32)].driverSlot, GFX_noDriver) << c.name;  // not listed
    }
    // None of the full-screen records claims anything in these cases. Each gets its own copy of
    // the id, so a change made by one cannot hide behind another.
    for (GFX_driverRecord* record : {&FSOGL8_driver, &FSOGL16_driver, &FSOGL24_driver, &FSOGL32_driver}) {
      int fsId = c.callerId;
      EXPECT_EQ(Detect(*record, c.wanted, &fsId, table), c.fullScreen) << c.name << " " << record->fileName;
      EXPECT_EQ(fsId, c.callerId) << c.name;
    }
  }
}

TEST_F(OpenGLDrivers, WindowedDisplaysShareOneStateAndDrawNothingIn2D) {
  HaveSystemOpenGL(true);
  GFX_oglSetLoader(&kFakeLoader);
  // Starts from an empty table, so GFX_init can choose only between the packed and the OpenGL
  // drivers registered here.
  GFX_resetDriverTable();
  GFX_registerPackedDrivers();
  ASSERT_EQ(GFX_registerOpenGLDrivers(), grOK);
  // An id of -1 leaves the choice of driver to GFX_init, which must settle on the OpenGL one for
  // this mode.
  int id = -1, mode = ModeOf(640, 480, 16);
  ASSERT_EQ(GFX_init(&id, &mode, ""), 1);
  EXPECT_EQ(id, OPENGL_driverId);
  EXPECT_STREQ(GFX_modeDriverName(mode), "OPENGL.DRV");
  EXPECT_EQ(GFX_createStereoDisplayDC(1, -1), nullptr);  // no stereo
  GFX_DC* first = GFX_createDisplayDC(-1, -1, 1, 0, -1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind, uint32_t(GFX_dcWindowedGL));
  EXPECT_EQ(first->driverWords[0], 9000u);
  EXPECT_EQ(first->driverWords[1], 7000u);
  GFX_DC* second = GFX_createDisplayDC(-1, -1, 1, 0, -1);
  ASSERT_NE(second, nullptr);
  GFX_deviceState* state = first->v;
  // Both DCs point to one counted state. The second DC raises the count to 2, and destroying it
  // only lowers the count to 1, so the first remains usable.
  ASSERT_EQ(second->v, state);
  EXPECT_EQ(state->refCount, 2u);
  EXPECT_EQ(GFX_destroyDC(second), 1);
  EXPECT_EQ(state->refCount, 1u);
  // 2D drawing goes nowhere: the DC has no surface and its vector draws nothing.
  EXPECT_EQ(first->surface, nullptr);
  GFX_makeCurrentDC(first);
  GFX_setColor(0xFFFF);
  GFX_fillRectClipped(0, 0, 100, 100);
  int w = 0, h = 0;
  // After the fill the window still has no frame at all, which shows that the drawing did not
  // reach it.
  EXPECT_EQ(pcvideo::WindowFrame(first->window, &w, &h), nullptr);
  GFX_makeCurrentDC(nullptr);
  EXPECT_EQ(GFX_destroyDC(first), 1);
  // The last one freed the state: the next display starts a fresh one.
  GFX_DC* again = GFX_createDisplayDC(-1, -1, 1, 0, -1);
  ASSERT_NE(again, nullptr);
  // A count of 1 shows that nothing was carried over from the displays destroyed above.
  EXPECT_EQ(again->v->refCount, 1u);
  GFX_destroyDC(again);
}
