#!/usr/bin/env python3
# Lists the source files of the libraries compiled several to a unit (cmake/libraries_alone.cmake)
# that must be compiled alone: a name they declare at file level (a helper, constant, type or
# alias) is declared by another file of the same library too, where in one unit it would clash
# or, worse, quietly stand for the other; files that define macros, which would reach the files
# after them; and the programs' entry, which only a program links. Run from the source root; it prints the CMake list, the shared names go to
# standard error:  python3 tools/unity/unity_names.py > cmake/libraries_alone.cmake
import re, sys, os, collections
KEYWORDS = {'main', 'operator', 'static_assert', 'return', 'if', 'for', 'while', 'switch',
            'sizeof', 'decltype', 'alignof', 'noexcept', 'const', 'constexpr', 'override', 'final',
            'default', 'delete', 'public', 'private', 'protected', 'template', 'typename', 'extern'}
TYPE = re.compile(r'^(?:template\s*<[^>]*>\s*)?(?:struct|class|enum(?:\s+class)?|union)\s+([A-Za-z_]\w*)')
ALIAS = re.compile(r'^(?:template\s*<[^>]*>\s*)?using\s+([A-Za-z_]\w*)\s*=')
ENUM_BODY = re.compile(r'^enum\b[^{]*\{([^}]*)\}')
SKIP = (' ', '\t', '}', '/', '*', '#', 'namespace', 'TEST', 'INSTANTIATE', 'using namespace', 'extern "C"', 'public:', 'private:')

def declared(line):
    """The names a line at file level declares."""
    out = []
    m = TYPE.match(line) or ALIAS.match(line)
    if m:
        out.append(m.group(1))
    else:
        m = re.search(r'[(=;\[{]', line)
        if m:
            head = line[:m.start()]
            ids = list(re.finditer(r'[A-Za-z_]\w*', head))
            if ids:
                name = ids[-1]
                qualified = head[:name.start()].rstrip().endswith('::')
                if not qualified and name.group(0) not in KEYWORDS:
                    out.append(name.group(0))
    m = ENUM_BODY.match(line)
    if m:
        out += re.findall(r'\b([A-Za-z_]\w*)\b\s*(?:=[^,]*)?(?:,|$)', m.group(1))
    return out

def files_of(roots):
    out = []
    for root in roots:
        rec = root.endswith('/**')
        root = root.rstrip('/*')
        if rec:
            for dp, dn, fn in os.walk(root):
                out += [os.path.join(dp, f) for f in fn if f.endswith('.cpp')]
        else:
            out += [os.path.join(root, f) for f in os.listdir(root) if f.endswith('.cpp')]
    return sorted(out)
libs = {'base': ['inc/**'], 'game': ['game/**'], 'obj3d': ['obj3d/**'], 'GFX': ['GFX/**'], 'DazeVezuv': ['DazeVezuv/**'],
        'gfont': ['gfont/**'], 'pexal_lib': ['pexal', 'pexal/screens']}
alone = set()
for lib, roots in libs.items():
    names = collections.defaultdict(set)
    for f in files_of(roots):
        if f.endswith('/main.cpp'): continue
        for line in open(f, errors='replace'):
            if re.match(r'^\s*#\s*define\b', line):
                alone.add(f)  # a macro of a .cpp would reach the files after it
            if 'ProgramMain' in line:
                # A program's entry: in a unit with other files, every program linking any of them
                # would need a ProgramMain.
                alone.add(f)
            if line.startswith(SKIP) or not line.strip():
                continue
            for n in declared(line.rstrip('\n')):
                names[n].add(f)
    for n, fs in names.items():
        if len(fs) > 1:
            alone.update(fs)
            print(f"# {lib}: {n}: {' '.join(sorted(fs))}", file=sys.stderr)
print("# Library sources compiled alone, not in a unit with their neighbours (made by")
print("# tools/unity/unity_names.py: they share a file-level name with another file of their library,")
print("# or define macros).")
print("set(QUARN_LIBRARIES_ALONE")
for f in sorted(alone): print("    " + f)
print(")")
