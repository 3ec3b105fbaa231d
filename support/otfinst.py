#!/usr/bin/python3
# otfinst: makes a LaTeX font family from a folder of PostScript-flavoured
# OpenType fonts. otftotfm makes the metrics, virtual fonts, Type 1 fonts,
# encodings and map lines in a folder of the run's own, from which this
# script puts them in their places below TEXMFVAR (the map lines into the
# vendor's map file); it writes the family's .fd files and its package
# <short>.sty into localfontsdir below TEXMFHOME. It never runs updmap: the
# map file is enabled later.
#
# Each path it writes into those trees is named first in the list beside the
# script (its own path + ".written", each path followed by a NUL), so that a
# run that fails or is stopped can be taken back file by file. How it changes
# a map that was there is recorded beside it as well (".maplines"), so that
# such a run puts the map back as it was, keeping the lines others add.
#
# Usage: otfinst FONTFOLDER
#
# It runs with the system's own Python, as Debian's scripts do, not with the
# first python3 on PATH: that may be a version manager's shim, which costs
# half a second at every start, or an interpreter the script was never tried
# with.
#
# Kernwick writes one copy of this script per encoding and replaces the four
# blocks between the marker lines below; keep the markers, each alone at the
# start of its line, in this order.

import os
import re
import shutil
import subprocess
import sys
import tempfile

###encodingmarker
encoding = 'T1'
otftotfmpath = 'otftotfm'
###endencodingmarker

###localfontsdirmarker
localfontsdir = '/tex/latex/'
###endlocalfontsdirmarker

# The Berry family code of each known family, keyed by its family name.
###berrynamemarker
berryname = { 'Minion Pro' : 'pmn',
          'Myriad Pro' : 'pmy',
          'Adobe Garamond Pro' : 'pad',
          'Adobe Caslon Pro' : 'pac',
          'Warnock Pro' : 'pwp',
          }
###endberrynamemarker

# The scale factor of a family, written into its .fd files.
###scaledmarker
scaled = { 'Myriad Pro' : 1.0,
          }
###endscaledmarker

# otftotfm's own vendor name, used when the fonts name none.
DEFAULT_VENDOR = 'lcdftools'

# Weight words of a subfamily name, heaviest match first: (word, NFSS series).
WEIGHTS = [
    ('ultrablack', 'ub'), ('extrablack', 'ub'), ('black', 'ub'), ('heavy', 'eb'),
    ('extrabold', 'eb'), ('ultrabold', 'ub'), ('semibold', 'sb'), ('demibold', 'sb'),
    ('demi', 'sb'), ('bold', 'b'), ('medium', 'mb'), ('extralight', 'el'),
    ('ultralight', 'ul'), ('light', 'l'), ('thin', 't'),
]
# Shape words: (word, NFSS shape).
SHAPES = [('italic', 'it'), ('oblique', 'sl'), ('slanted', 'sl')]


def fail(message):
    print('otfinst: ' + message, file=sys.stderr)
    sys.exit(1)


def plain(name):
    """A name that may stand as one path component."""
    return re.fullmatch(r'[A-Za-z0-9._-]+', name) is not None and name[0] not in '.-'


def shortform(family):
    """The short family name: " Pro", then " Std" cut, blanks removed, lower case."""
    if family[-4:].lower() == ' pro':
        family = family[:-4]
    if family[-4:].lower() == ' std':
        family = family[:-4]
    return family.replace(' ', '').lower()


def tool(name):
    """A program beside otftotfm, else the one on PATH."""
    beside = os.path.join(os.path.dirname(otftotfmpath), name)
    if os.path.dirname(otftotfmpath) and os.access(beside, os.X_OK):
        return beside
    return shutil.which(name) or name


def run_all(commands, env=None, cwd=None):
    """Runs the commands side by side; their outputs, in the order of the commands."""
    processes = []
    for arguments in commands:
        try:
            processes.append(subprocess.Popen(arguments, stdin=subprocess.DEVNULL,
                                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                              text=True, env=env, cwd=cwd))
        except OSError as error:
            # A missing or unusable program: one plain line, no traceback.
            fail('cannot run %s: %s' % (arguments[0], error.strerror or error))
    outputs = []
    for arguments, process in zip(commands, processes):
        stdout, stderr = process.communicate()
        if process.returncode != 0:
            fail('%s failed (%d):\n%s%s' % (' '.join(arguments), process.returncode,
                                            stdout, stderr))
        outputs.append(stdout)
    return outputs


def run(arguments, env=None, cwd=None):
    return run_all([arguments], env, cwd)[0]


WRITTEN = os.path.abspath(sys.argv[0]) + '.written'
MAP_LINES = os.path.abspath(sys.argv[0]) + '.maplines'


def note(path):
    """Names path in the list of what the run writes."""
    with open(WRITTEN, 'ab') as written:
        written.write(os.fsencode(path) + b'\0')


def note_map_lines(path, removed, added):
    """Records, before the map at path is rewritten, the lines the rewrite
    takes out (each with its place among the map's lines) and those it adds
    at the end: one line of fields in hex, the path first, then "-" + place
    + ":" + line for each line taken out and "+" + line for each added."""
    fields = [os.fsencode(path).hex()]
    fields += ['-%d:%s' % (place, line.hex()) for place, line in removed]
    fields += ['+' + line.hex() for line in added]
    with open(MAP_LINES, 'a') as record:
        record.write(' '.join(fields) + '\n')


def write_file(path, data):
    """Writes the bytes to path, named first in the list of what the run
    writes; a file that holds them already is left as it is. The bytes go
    into a file beside it that then takes its place, so that a stopped run
    never leaves a file that was there (a vendor's map) cut short."""
    try:
        with open(path, 'rb') as old:
            if old.read() == data:
                return
    except OSError:
        pass
    folder, name = os.path.split(path)
    partial = os.path.join(folder, '.' + name + '.otfinst-part')
    note(partial)
    note(path)
    os.makedirs(folder, exist_ok=True)
    with open(partial, 'wb') as out:
        out.write(data)
    os.replace(partial, path)


def font_name(line):
    """The TeX name of the font of a map file's line; None for a comment or
    a blank line."""
    if not line.strip() or line.startswith(b'%'):
        return None
    return line.split()[0]


def map_lines(text):
    """The font lines of a map file's bytes, keyed by the font's TeX name."""
    return {font_name(line): line for line in text.splitlines(keepends=True)
            if font_name(line) is not None}


def ended(line):
    return line if line.endswith(b'\n') else line + b'\n'


def merged_map(old, staged):
    """The vendor's map file (old: its bytes, None when there is none) with
    the staged map's lines in it: the lines for a font that the staged map
    names are taken out, as otftotfm replaces them, and the staged lines are
    added at the end. Returns the bytes, the lines taken out with their
    places among old's lines, and the lines added."""
    if old is None:
        return staged, [], staged.splitlines(keepends=True)
    new = map_lines(staged)
    lines = old.splitlines(keepends=True)
    removed = [(place, line) for place, line in enumerate(lines) if font_name(line) in new]
    kept = [ended(line) for line in lines if font_name(line) not in new]
    added = [ended(line) for line in new.values()]
    return b''.join(kept + added), removed, added


def read_map(path):
    """A map file's bytes; None when there is none."""
    try:
        with open(path, 'rb') as old:
            return old.read()
    except FileNotFoundError:
        return None


def place(stage, var):
    """Puts what otftotfm made below stage's "fonts" in the same place below
    var's, merging map files."""
    staged = os.path.join(stage, 'fonts')
    for folder, folders, names in os.walk(staged):
        folders.sort()
        for name in sorted(names):
            source = os.path.join(folder, name)
            target = os.path.join(var, 'fonts', os.path.relpath(source, staged))
            with open(source, 'rb') as made:
                data = made.read()
            if name.endswith('.map'):
                old = read_map(target)
                data, removed, added = merged_map(old, data)
                if data != old:
                    note_map_lines(target, removed, added)
            write_file(target, data)


def font_info(output):
    """otfinfo's name lines of a font, keyed in lower case."""
    info = {}
    for line in output.splitlines():
        key, colon, value = line.partition(':')
        if colon:
            info[key.strip().lower()] = value.strip()
    return info


def font_features(output):
    """The tags of otfinfo's feature lines."""
    return {line.split('\t')[0] for line in output.splitlines()}


def read_fonts(folder, fonts):
    """The names and the features of each font, by file name: otfinfo is asked
    of all the fonts at once."""
    otfinfo = tool('otfinfo')
    outputs = run_all([[otfinfo, option, os.path.join(folder, font)]
                       for option in ('--info', '--features') for font in fonts])
    infos = {font: font_info(output) for font, output in zip(fonts, outputs)}
    features = {font: font_features(output) for font, output in zip(fonts, outputs[len(fonts):])}
    return infos, features


def series_and_shape(subfamily):
    words = subfamily.lower().replace(' ', '')
    series = next((s for w, s in WEIGHTS if w in words), 'm')
    shape = next((s for w, s in SHAPES if w in words), 'n')
    return series, shape


def face_name(series, shape):
    """The face part of a TFM name: regular, italic, bold, bolditalic, ..."""
    weight = {s: w for w, s in reversed(WEIGHTS)}.get(series, 'regular')
    slant = {'it': 'italic', 'sl': 'oblique'}.get(shape, '')
    if series == 'm':
        return slant or 'regular'
    return weight + slant


def fd_text(enc, berry, figures, shapes, factor):
    """An .fd file: one shape per font, bold extended and slanted substituted."""
    scale = '' if factor == 1.0 else 's*[%s] ' % factor
    family = berry + figures
    substitutes = {}
    lines = ['%% %s%s.fd: generated by otfinst' % (enc, family),
             '\\ProvidesFile{%s%s.fd}' % (enc, family),
             '\\DeclareFontFamily{%s}{%s}{}' % (enc, family)]
    for (series, shape), tfm in sorted(shapes.items()):
        lines.append('\\DeclareFontShape{%s}{%s}{%s}{%s}{<-> %s%s}{}'
                     % (enc, family, series, shape, scale, tfm))
    # LaTeX asks for bold extended, and for slanted or italic where a family has the other.
    for series, shape in sorted(shapes):
        other = {'it': 'sl', 'sl': 'it'}.get(shape)
        wanted = [(series, other)] if other else []
        if series == 'b':
            wanted += [('bx', shape)] + ([('bx', other)] if other else [])
        for key in wanted:
            substitutes.setdefault(key, (series, shape))
    for (series, shape), (real_series, real_shape) in sorted(substitutes.items()):
        if (series, shape) not in shapes:
            lines.append('\\DeclareFontShape{%s}{%s}{%s}{%s}{<->ssub * %s/%s/%s}{}'
                         % (enc, family, series, shape, family, real_series, real_shape))
    return '\n'.join(lines) + '\n\\endinput\n'


def sty_text(short, family, berry, oldstyle, osf_family):
    """The package: oldstyle says whether old-style figures are the default,
    osf_family whether the option "oldstyle" has a family (berry + "j") to
    turn to."""
    default = 'j' if oldstyle else ''
    osf = 'j' if osf_family else ''
    return '\n'.join([
        '%% %s.sty: %s for LaTeX, generated by otfinst' % (short, family),
        '\\NeedsTeXFormat{LaTeX2e}',
        '\\ProvidesPackage{%s}' % short,
        '\\def\\otfinst@figures{%s}' % default,
        '\\def\\otfinst@target{rm}',
        '% The scale factor is built into the .fd files; "scaled" states it.',
        '\\DeclareOption{scaled}{}',
        '\\DeclareOption{lining}{\\def\\otfinst@figures{}}',
        '\\DeclareOption{oldstyle}{\\def\\otfinst@figures{%s}}' % osf,
        '\\DeclareOption{rm}{\\def\\otfinst@target{rm}}',
        '\\DeclareOption{sf}{\\def\\otfinst@target{sf}}',
        '\\DeclareOption{tt}{\\def\\otfinst@target{tt}}',
        '\\ProcessOptions\\relax',
        '\\expandafter\\edef\\csname\\otfinst@target default\\endcsname{%s\\otfinst@figures}'
        % berry,
        '\\endinput', ''])


def family_of(info):
    """The later of the family lines, as the installer window reads them."""
    family = ''
    for key in ('family', 'preferred family'):
        if key in info:
            family = info[key]
    return family


def output_options(stage, vendor, typeface):
    """otftotfm's options that name the folders below stage where its
    automatic mode puts each kind of file, relative to stage (the folders are
    made). Named, they keep otftotfm from running mktexupd for every file it
    writes, a dozen kpsewhich starts each, which finds no ls-R to update in a
    folder of the run's own."""
    folders = [('--encoding-directory', ('enc', 'dvips', vendor)),
               ('--tfm-directory', ('tfm', vendor, typeface)),
               ('--vf-directory', ('vf', vendor, typeface)),
               ('--type1-directory', ('type1', vendor, typeface)),
               ('--truetype-directory', ('truetype', vendor, typeface))]
    options = []
    for option, parts in folders:
        folder = os.path.join('fonts', *parts)
        os.makedirs(os.path.join(stage, folder), exist_ok=True)
        options.append(option + '=' + folder)
    maps = os.path.join('fonts', 'map', 'dvips', vendor)
    os.makedirs(os.path.join(stage, maps), exist_ok=True)
    return options + ['--map-file=' + os.path.join(maps, vendor + '.map')]


def make_fonts(folder, fonts, infos, features_of, short, vendor, stage):
    """Runs otftotfm on each font, writing below stage as into a TEXMFVAR:
    the lining figures' fonts and, where a font has old-style figures and the
    encoding has figures of its own (TS1 has none), theirs. Returns the TFM
    name of each face, keyed by figures ('' lining, 'j' old-style) and
    (series, shape)."""
    shapes = {'': {}, 'j': {}}
    outputs = output_options(stage, vendor, short)
    # Whatever otftotfm would still put below TEXMFVAR lands in stage too.
    env = dict(os.environ, TEXMFVAR=stage)
    # It runs in stage: a path of otftotfm given relative holds from here.
    program = os.path.abspath(otftotfmpath) if os.path.dirname(otftotfmpath) else otftotfmpath
    for font in fonts:
        path = os.path.abspath(os.path.join(folder, font))
        info = infos[font]
        series, shape = series_and_shape(info.get('preferred subfamily', info.get('subfamily', '')))
        face = face_name(series, shape)
        features = features_of[font]
        for figures, feature in (('', 'lnum'), ('j', 'onum')):
            if figures and (encoding == 'TS1' or feature not in features):
                continue
            tfm = '%s-%s-%s%s' % (encoding, short, face, '-osf' if figures else '')
            arguments = [program, '-a', '--no-updmap', '-e', 'fontools_' + encoding.lower(),
                         '-f', 'kern', '-f', 'liga']
            if feature in features:
                arguments += ['-f', feature]
            arguments += ['--vendor=' + vendor, '--typeface=' + short] + outputs + [path, tfm]
            print(' '.join(arguments), flush=True)
            run(arguments, env, stage)
            shapes[figures][(series, shape)] = tfm
    return shapes


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        fail('usage: otfinst FONTFOLDER')
    folder = sys.argv[1]
    fonts = sorted(f for f in os.listdir(folder) if f.lower().endswith('.otf'))
    if not fonts:
        fail('no .otf files in ' + folder)
    infos, features_of = read_fonts(folder, fonts)

    # The family being installed: the one entry of the scale table that the
    # installer writes, else the family the fonts name.
    family = next(iter(scaled)) if len(scaled) == 1 else family_of(infos[fonts[0]])
    factor = float(scaled.get(family, 1.0))
    berry = next((code for name, code in berryname.items() if name.lower() == family.lower()), '')
    if len(berry) != 3 or not plain(berry):
        fail("no 3 character Berry name for the family '%s'" % family)
    short = shortform(family)
    vendor = globals().get('thevendor', '').strip()
    if not vendor:
        vendor = infos[fonts[0]].get('vendor id', '').lower()
        if not plain(vendor) or vendor == 'ukwn':
            vendor = DEFAULT_VENDOR
    for name in (short, vendor):
        if not plain(name):
            fail("'%s' cannot name a folder" % name)

    kpsewhich = tool('kpsewhich')
    home, var = (output.strip() for output in run_all(
        [[kpsewhich, '-var-value', name] for name in ('TEXMFHOME', 'TEXMFVAR')]))
    if not home or not var:
        fail('kpsewhich names no TEXMFHOME or TEXMFVAR')
    target = os.path.normpath(os.path.join(home, localfontsdir.strip('/')))

    # Old-style figures are the default only when every face has them: the
    # package's default family must hold every face. Where only some faces
    # have them, the old-style family takes each other face's lining font, so
    # that "oldstyle" too loses no face.
    with_onum = [font for font in fonts if 'onum' in features_of[font]]
    oldstyle = len(with_onum) == len(fonts)
    # otftotfm writes into a TEXMFVAR of the run's own, beside the script.
    stage = tempfile.mkdtemp(prefix='staged-', dir=os.path.dirname(WRITTEN))
    try:
        shapes = make_fonts(folder, fonts, infos, features_of, short, vendor, stage)
        place(stage, var)
    finally:
        shutil.rmtree(stage, ignore_errors=True)

    # TS1 holds no letters with figure variants: its old-style family is its
    # lining one.
    if with_onum or encoding == 'TS1':
        for key, tfm in shapes[''].items():
            shapes['j'].setdefault(key, tfm)
    for figures, faces in shapes.items():
        if faces:
            name = os.path.join(target, '%s%s%s.fd' % (encoding, berry, figures))
            write_file(name, fd_text(encoding, berry, figures, faces, factor).encode())
            print('wrote ' + name)
    sty = os.path.join(target, short + '.sty')
    write_file(sty, sty_text(short, family, berry, oldstyle, bool(with_onum)).encode())
    print('wrote ' + sty)


if __name__ == '__main__':
    main()
