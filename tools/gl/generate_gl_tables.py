#!/usr/bin/env python3
"""Builds the GL name tables of the engine's entry-point loader.

Reads the GL headers that Debian installs (libgl-dev, libgles-dev), applies the
committed delta file (what these headers add after, or lack against, the
registry revision whose newest versions are OpenGL 4.5 and OpenGL ES 3.2) and
writes two plain data files that the build turns into C++ tables:

  gl_commands.txt    one command a line: "<name> V" (a GL version command) or
                     "<name> X" (an extension command), in ASCII order
  gl_extensions.txt  one extension a line: "<name> <lists>" where lists is
                     "E" (ES list), "D" (desktop list) or "ED", in ASCII order

The script refuses to write anything unless every count, index and list size
that the loader relies on checks out.

Usage: generate_gl_tables.py [--include DIR] [--out DIR] [--check]
"""
import argparse
import collections
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

PROTO = re.compile(r'^(?:GLAPI|GL_APICALL)\b.*?\b(?:APIENTRY|GL_APIENTRY)\s+(gl\w+)\s*\(')
DEFINE = re.compile(r'^#define (GL_\w+) 1\s*$')


def read_blocks(path):
    """Maps each '#ifndef X / #define X 1' block of a header to its commands."""
    blocks = collections.OrderedDict()
    current = None
    previous = ''
    with open(path, encoding='utf-8') as f:
        for raw in f:
            line = raw.rstrip('\n')
            m = DEFINE.match(line)
            if m and previous == '#ifndef ' + m.group(1):
                current = m.group(1)
                blocks.setdefault(current, [])
            elif current and line.startswith('#endif /* ' + current + ' */'):
                current = None
            else:
                p = PROTO.match(line)
                if p:
                    if current is None:
                        raise SystemExit('%s: prototype outside a block: %s' % (path, line))
                    blocks[current].append(p.group(1))
            previous = line.strip()
    return blocks


# ---------------------------------------------------------------------------
# Checksums of the target tables.

COMMAND_COUNT = 2800
VERSION_COMMAND_COUNT = 772
EXTENSION_COMMAND_COUNT = 2028
FIRST_COMMAND = 'glAccumxOES'
LAST_COMMAND = 'glWriteMaskEXT'

SUFFIX_COUNTS = dict(EXT=611, NV=477, ARB=311, OES=175, ATI=88, SUN=56, SGIX=50, APPLE=44, AMD=32,
                     MESA=25, SGIS=21, QCOM=19, INTEL=18, KHR=17, IBM=11, SGI=7, ANGLE=6, HP=6, IMG=4,
                     GREMEDY=2, NVX=2, OVR=2, INGR=1, PGI=1, SUNX=1, **{'3DFX': 1})
UNSUFFIXED = set('''glColorSubTable glColorTable glColorTableParameterfv glColorTableParameteriv
glConvolutionFilter1D glConvolutionFilter2D glConvolutionParameterf glConvolutionParameterfv
glConvolutionParameteri glConvolutionParameteriv glCopyColorSubTable glCopyColorTable
glCopyConvolutionFilter1D glCopyConvolutionFilter2D glGetColorTable glGetColorTableParameterfv
glGetColorTableParameteriv glGetConvolutionFilter glGetConvolutionParameterfv
glGetConvolutionParameteriv glGetHistogram glGetHistogramParameterfv glGetHistogramParameteriv
glGetMinmax glGetMinmaxParameterfv glGetMinmaxParameteriv glGetSeparableFilter glHistogram glMinmax
glResetHistogram glResetMinmax glSeparableFilter2D glNewBufferRegion glDeleteBufferRegion
glReadBufferRegion glDrawBufferRegion glBufferRegionEnabled glPixelMapx glGetPixelMapxv
glPixelStorex'''.split())

EXTENSION_COUNT = 767
ES_LIST = 267
DESKTOP_LIST = 563
BOTH_LISTS = 63

# prefix: (names, ES list only, desktop list only, both lists)
VENDORS = {
    'ARB': (167, 0, 166, 1), 'EXT': (164, 55, 87, 22), 'NV': (149, 45, 81, 23),
    'OES': (59, 53, 5, 1), 'SGIX': (38, 0, 38, 0), 'AMD': (31, 3, 27, 1), 'APPLE': (25, 9, 15, 1),
    'ATI': (16, 0, 16, 0), 'SGIS': (15, 0, 15, 0), 'ANGLE': (10, 10, 0, 0), 'IMG': (10, 10, 0, 0),
    'KHR': (10, 0, 0, 10), 'QCOM': (8, 8, 0, 0), 'IBM': (6, 0, 6, 0), 'SUN': (6, 0, 6, 0),
    'ARM': (5, 5, 0, 0), 'INTEL': (5, 0, 3, 2), 'HP': (4, 0, 4, 0), 'MESA': (4, 0, 4, 0),
    '3DFX': (3, 0, 3, 0), 'INGR': (3, 0, 3, 0), 'NVX': (3, 0, 3, 0), 'OML': (3, 0, 3, 0),
    'OVR': (3, 1, 0, 2), 'SGI': (3, 0, 3, 0), 'DMP': (2, 2, 0, 0), 'GREMEDY': (2, 0, 2, 0),
    'PGI': (2, 0, 2, 0), 'WIN': (2, 0, 2, 0), 'ANDROID': (1, 1, 0, 0), 'EXTX': (1, 0, 1, 0),
    'FJ': (1, 1, 0, 0), 'KTX': (1, 0, 1, 0), 'MESAX': (1, 0, 1, 0), 'REND': (1, 0, 1, 0),
    'S3': (1, 0, 1, 0), 'SUNX': (1, 0, 1, 0), 'VIV': (1, 1, 0, 0),
}

# name: (flag index, in ES list, in desktop list)
ANCHORS = [
    ('GL_3DFX_multisample', 0, False, True),
    ('GL_AMD_compressed_3DC_texture', 4, True, False),
    ('GL_AMD_performance_monitor', 16, True, True),
    ('GL_APPLE_texture_2D_limited_npot', 60, True, False),
    ('GL_ARB_multitexture', 136, False, True),
    ('GL_ARB_texture_non_power_of_two', 207, False, True),
    ('GL_EXT_YUV_target', 263, True, False),
    ('GL_EXT_base_instance', 265, True, False),
    ('GL_EXT_debug_label', 288, True, True),
    ('GL_EXT_robustness', 350, True, False),
    ('GL_IMG_texture_npot', 447, True, False),
    ('GL_KHR_debug', 459, True, True),
    ('GL_OES_compressed_paletted_texture', 631, True, True),
    ('GL_OES_depth_texture', 635, True, False),
    ('GL_OES_fixed_point', 642, False, True),
    ('GL_OES_standard_derivatives', 661, True, False),
    ('GL_OES_texture_npot', 676, True, False),
    ('GL_WIN_specular_fog', 766, False, True),
]
INCLUDED = ['GL_EXT_window_rectangles', 'GL_NV_viewport_swizzle', 'GL_NV_stereo_view_rendering',
            'GL_OES_depth_texture', 'GL_OES_standard_derivatives', 'GL_OES_texture_npot',
            'GL_IMG_texture_npot', 'GL_APPLE_texture_2D_limited_npot',
            'GL_ARB_texture_non_power_of_two', 'GL_OES_compressed_ETC1_RGB8_texture',
            'GL_EXT_texture_format_BGRA8888']
EXCLUDED = ['GL_ARB_gl_spirv', 'GL_KHR_parallel_shader_compile', 'GL_EXT_memory_object',
            'GL_EXT_semaphore', 'GL_OES_draw_texture', 'GL_OES_point_sprite']
VERSION_SAMPLES_PRESENT = ['glActiveTexture', 'glClear', 'glGetError', 'glGetString', 'glGetStringi',
                           'glBlendBarrier', 'glPrimitiveBoundingBox', 'glClearDepthf',
                           'glClientActiveTexture', 'glMultiTexCoord1d', 'glLoadTransposeMatrixf',
                           'glFogCoordf', 'glWindowPos2d', 'glSecondaryColor3f', 'glColorP3ui']
COMMANDS_ABSENT = ['glBegin', 'glAccum', 'glMatrixMode', 'glArrayElement', 'glAlphaFuncx',
                   'glFrustumf', 'glClipPlanef', 'glOrthof']
EXTENSION_SAMPLES_PRESENT = ['glAlphaFuncxOES', 'glFrustumfOES', 'glClipPlanefOES', 'glOrthofOES',
                             'glActiveTextureARB']


def vendor_of(extension):
    return extension.split('_')[1]


def suffix_of(command, vendors):
    for v in sorted(vendors, key=len, reverse=True):
        if command.endswith(v) and len(command) > len(v) + 2:
            return v
    return None


def read_delta(path):
    """Parses the delta file. Lines:
         -ext NAME                 drop an extension (and the commands only it provides)
         +ext NAME LISTS [CMD...]  add an extension with its lists and commands
         =ext NAME LISTS           set the lists of an extension
         -cmd NAME                 drop a command that the headers attach to a kept extension
         +cmd EXT NAME             add a command to an extension
       Text after '#' is a comment."""
    ops = []
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            words = line.split()
            op = words[0]
            if op == '-ext' and len(words) == 2:
                ops.append((op, words[1], None, []))
            elif op in ('+ext', '=ext') and len(words) >= 3 and words[2] in ('E', 'D', 'ED'):
                if op == '=ext' and len(words) != 3:
                    raise SystemExit('%s:%d: =ext takes a name and its lists' % (path, number))
                ops.append((op, words[1], words[2], words[3:]))
            elif op == '-cmd' and len(words) == 2:
                ops.append((op, words[1], None, []))
            elif op == '+cmd' and len(words) == 3:
                ops.append((op, words[1], None, [words[2]]))
            else:
                raise SystemExit('%s:%d: cannot read "%s"' % (path, number, raw.rstrip()))
    return ops


def build(include, delta_path):
    glcore = read_blocks(os.path.join(include, 'GL/glcorearb.h'))
    glext = read_blocks(os.path.join(include, 'GL/glext.h'))
    gl2ext = read_blocks(os.path.join(include, 'GLES2/gl2ext.h'))

    # Version commands: desktop 1.0 and 1.1 as the core profile keeps them, the
    # compatibility commands of 1.2 to 4.5, and OpenGL ES 2.0 to 3.2.
    version = set()
    for block in ('GL_VERSION_1_0', 'GL_VERSION_1_1'):
        version.update(glcore[block])
    for block, cmds in glext.items():
        if block.startswith('GL_VERSION_') and block != 'GL_VERSION_4_6':
            version.update(cmds)
    for header in ('GLES2/gl2.h', 'GLES3/gl3.h', 'GLES3/gl31.h', 'GLES3/gl32.h'):
        for block, cmds in read_blocks(os.path.join(include, header)).items():
            version.update(cmds)

    # Extensions: name -> [in ES list, in desktop list, commands]
    exts = {}
    for block, cmds in glext.items():
        if not block.startswith('GL_VERSION_'):
            exts.setdefault(block, [False, False, set()])
            exts[block][1] = True
            exts[block][2].update(cmds)
    for block, cmds in gl2ext.items():
        exts.setdefault(block, [False, False, set()])
        exts[block][0] = True
        exts[block][2].update(cmds)

    dropped_commands = set()
    for op, name, lists, cmds in read_delta(delta_path):
        if op == '-ext':
            if name not in exts:
                raise SystemExit('delta: %s is not in the headers' % name)
            del exts[name]
        elif op == '+ext':
            if name in exts:
                raise SystemExit('delta: %s is already in the headers' % name)
            exts[name] = ['E' in lists, 'D' in lists, set(cmds)]
        elif op == '=ext':
            if name not in exts:
                raise SystemExit('delta: %s is not in the table' % name)
            exts[name][0] = 'E' in lists
            exts[name][1] = 'D' in lists
        elif op == '-cmd':
            dropped_commands.add(name)
        elif op == '+cmd':
            if name not in exts:
                raise SystemExit('delta: %s is not in the table' % name)
            exts[name][2].update(cmds)

    extension_commands = set()
    for entry in exts.values():
        extension_commands.update(c for c in entry[2] if c not in dropped_commands)
    extension_commands -= version
    return version, extension_commands, exts


def check(version, extension_commands, exts):
    errors = []

    def expect(what, got, want):
        if got != want:
            errors.append('%s: %r, expected %r' % (what, got, want))

    commands = sorted(version | extension_commands)
    expect('commands', len(commands), COMMAND_COUNT)
    expect('version commands', len(version), VERSION_COMMAND_COUNT)
    expect('extension commands', len(extension_commands), EXTENSION_COMMAND_COUNT)
    if commands:
        expect('first command', commands[0], FIRST_COMMAND)
        expect('last command', commands[-1], LAST_COMMAND)
    vendors = set(VENDORS) | set(SUFFIX_COUNTS)
    for c in sorted(version):
        if suffix_of(c, vendors):
            errors.append('version command with a vendor suffix: %s' % c)
    suffixes = collections.Counter()
    unsuffixed = set()
    for c in extension_commands:
        s = suffix_of(c, vendors)
        if s:
            suffixes[s] += 1
        else:
            unsuffixed.add(c)
    for s in sorted(set(suffixes) | set(SUFFIX_COUNTS)):
        expect('extension commands with suffix %s' % s, suffixes.get(s, 0), SUFFIX_COUNTS.get(s, 0))
    if unsuffixed != UNSUFFIXED:
        errors.append('unsuffixed extension commands: extra %s, missing %s'
                      % (sorted(unsuffixed - UNSUFFIXED), sorted(UNSUFFIXED - unsuffixed)))
    for c in VERSION_SAMPLES_PRESENT:
        if c not in version:
            errors.append('version command missing: %s' % c)
    for c in COMMANDS_ABSENT:
        if c in version or c in extension_commands:
            errors.append('command must be absent: %s' % c)
    for c in EXTENSION_SAMPLES_PRESENT:
        if c not in extension_commands:
            errors.append('extension command missing: %s' % c)

    names = sorted(exts)
    expect('extensions', len(names), EXTENSION_COUNT)
    for n in names:
        if not (exts[n][0] or exts[n][1]):
            errors.append('extension in no list: %s' % n)
    expect('ES list', sum(1 for n in names if exts[n][0]), ES_LIST)
    expect('desktop list', sum(1 for n in names if exts[n][1]), DESKTOP_LIST)
    expect('both lists', sum(1 for n in names if exts[n][0] and exts[n][1]), BOTH_LISTS)
    got = collections.defaultdict(lambda: [0, 0, 0, 0])
    for n in names:
        row = got[vendor_of(n)]
        row[0] += 1
        e, d = exts[n][0], exts[n][1]
        row[1 if e and not d else 2 if d and not e else 3] += 1
    for v in sorted(set(got) | set(VENDORS)):
        expect('vendor %s (names, ES only, desktop only, both)' % v,
               tuple(got.get(v, (0, 0, 0, 0))), VENDORS.get(v, (0, 0, 0, 0)))
    index = {n: i for i, n in enumerate(names)}
    for name, i, e, d in ANCHORS:
        if name not in index:
            errors.append('anchor missing: %s' % name)
            continue
        expect('index of %s' % name, index[name], i)
        expect('lists of %s' % name, (exts[name][0], exts[name][1]), (e, d))
    if errors:
        # Interval counts between neighbouring anchors, to place missing or extra names.
        previous_name, previous_index = None, -1
        for name, i, e, d in ANCHORS:
            if name in index:
                got_gap = index[name] - (index[previous_name] if previous_name else -1)
                want_gap = i - previous_index
                if got_gap != want_gap:
                    errors.append('names in (%s, %s]: %d, expected %d'
                                  % (previous_name, name, got_gap, want_gap))
            previous_name, previous_index = name, i
    for n in INCLUDED:
        if n not in index:
            errors.append('extension must be present: %s' % n)
    for n in EXCLUDED:
        if n in index:
            errors.append('extension must be absent: %s' % n)
    return commands, names, errors


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--include', default='/usr/include')
    parser.add_argument('--delta', default=os.path.join(HERE, 'gl_tables_delta.txt'))
    parser.add_argument('--out', default=HERE)
    parser.add_argument('--check', action='store_true', help='compare with the committed files, write nothing')
    args = parser.parse_args()

    version, extension_commands, exts = build(args.include, args.delta)
    commands, names, errors = check(version, extension_commands, exts)
    if errors:
        for e in errors:
            print('error: ' + e, file=sys.stderr)
        print('%d check(s) failed; nothing written' % len(errors), file=sys.stderr)
        return 1

    command_text = ''.join('%s %s\n' % (c, 'V' if c in version else 'X') for c in commands)
    extension_text = ''.join('%s %s\n' % (n, ('E' if exts[n][0] else '') + ('D' if exts[n][1] else ''))
                             for n in names)
    outputs = {'gl_commands.txt': command_text, 'gl_extensions.txt': extension_text}
    status = 0
    for file_name, text in outputs.items():
        path = os.path.join(args.out, file_name)
        if args.check:
            with open(path, encoding='utf-8') as f:
                if f.read() != text:
                    print('%s is out of date' % path, file=sys.stderr)
                    status = 1
        else:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
    print('%d commands (%d version, %d extension), %d extensions' %
          (len(commands), len(version), len(extension_commands), len(names)))
    return status


if __name__ == '__main__':
    sys.exit(main())
