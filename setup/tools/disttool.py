#!/usr/bin/env python3
"""disttool.py: builds setup's distribution folder. Standard library only.

    disttool.py text SOURCE OUTPUT
        Converts a distribution text kept in the repository as UTF-8 into what Windows
        readers and the agreement dialog expect: the ANSI code page (windows-1252) with CR LF
        line breaks. A character the code page lacks is an error, never a silent '?'.

    disttool.py assemble RULES FOLDER FILE=NAME...
        Copies each FILE into FOLDER under NAME, then checks the folder: setup copies every
        file whose name begins like one of its nine names (the list is read from RULES, the
        header that setup itself is built from), so any other such file there (a manifest,
        a map file, a backup) would be installed too and is an error.
"""

import os
import re
import shutil
import sys


class DistError(Exception):
    pass


def ConvertText(source, output):
    with open(source, 'rb') as f:
        raw = f.read()
    try:
        text = raw.decode('utf-8-sig')
    except UnicodeDecodeError as e:
        raise DistError('%s: not UTF-8 (%s)' % (source, e))
    text = text.replace('\r\n', '\n').replace('\r', '\n').replace('\n', '\r\n')
    try:
        data = text.encode('cp1252')
    except UnicodeEncodeError as e:
        line = text.count('\n', 0, e.start) + 1
        raise DistError('%s:%d: %r has no place in the ANSI code page' %
                        (source, line, text[e.start:e.end]))
    WriteIfChanged(output, data)


def WriteIfChanged(path, data):
    if os.path.exists(path):
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    with open(path, 'wb') as f:
        f.write(data)


def DistributionNames(rules):
    with open(rules, encoding='utf-8') as f:
        text = f.read()
    match = re.search(r'kDistributionNames\s*=\s*\{(.*?)\}', text, re.S)
    if not match:
        raise DistError('%s: kDistributionNames not found' % rules)
    names = re.findall(r'"([^"]+)"', match.group(1))
    if len(names) != 9:
        raise DistError('%s: expected nine distribution names, found %d' % (rules, len(names)))
    return names


def Assemble(rules, folder, pairs):
    names = DistributionNames(rules)
    os.makedirs(folder, exist_ok=True)
    for pair in pairs:
        source, _, name = pair.rpartition('=')
        if not source or name not in names:
            raise DistError('%s: not FILE=NAME with one of the nine names' % pair)
        target = os.path.join(folder, name)
        if not (os.path.exists(target) and Same(source, target)):
            shutil.copyfile(source, target)
    strays = []
    for entry in sorted(os.listdir(folder)):
        # Windows matches names without regard to case: so does the check.
        begins = [n for n in names if entry.lower().startswith(n.lower())]
        if begins and entry not in names:
            strays.append(entry)
    if strays:
        raise DistError('%s holds %s: Setup would install %s as well (every file whose name '
                        'begins like one of %s); remove %s' %
                        (folder, ', '.join(strays), 'them' if len(strays) > 1 else 'it',
                         ', '.join(names), 'them' if len(strays) > 1 else 'it'))


def Same(a, b):
    if os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, 'rb') as fa, open(b, 'rb') as fb:
        return fa.read() == fb.read()


def main(argv):
    try:
        if len(argv) == 4 and argv[1] == 'text':
            ConvertText(argv[2], argv[3])
        elif len(argv) >= 4 and argv[1] == 'assemble':
            Assemble(argv[2], argv[3], argv[4:])
        else:
            sys.stderr.write(__doc__)
            return 2
    except (DistError, OSError) as e:
        sys.stderr.write('disttool: %s\n' % e)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
