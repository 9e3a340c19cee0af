#!/usr/bin/env python3
"""The menus the benchmarks measure: a Russian site's menus in Windows-1251,
Cyrillic captions (so that every line holds text the code page encodes)
and plain links, as bench/benchmenu.h makes them for the core benchmarks.

usage: makemenus.py menu FILE ELEMENTS [ENCODING]
         one menu; ENCODING: cp1251 (the default), utf-8 or utf-16 (with a
         byte-order mark, as Windows editors write them)
       makemenus.py caption FILE BYTES
         one element whose caption is BYTES long (the widest line a menu
         file can hold)
       makemenus.py site FOLDER MENUS ELEMENTS
         MENUS menus of ELEMENTS elements each, FOLDER/menu0001.hmu and on
"""
import os
import sys

CAPTION = 'Раздел сайта номер'


def menu_text(name, elements, first=0):
    lines = [f'NAME_ID={name}', 'LEFT=10', 'TOP=20']
    lines += [f'{CAPTION} {i}   {{razdel/stranica{i}.html}}' for i in range(first, first + elements)]
    return ''.join(line + '\r\n' for line in lines)


def write(path, text, encoding='cp1251'):
    data = {'cp1251': lambda t: t.encode('cp1251'),
            'utf-8': lambda t: b'\xef\xbb\xbf' + t.encode('utf-8'),
            'utf-16': lambda t: b'\xff\xfe' + t.encode('utf-16-le')}[encoding](text)
    with open(path, 'wb') as f:
        f.write(data)


def main(argv):
    if len(argv) >= 3 and argv[0] == 'menu':
        write(argv[1], menu_text('SiteMenu', int(argv[2])), argv[3] if len(argv) > 3 else 'cp1251')
    elif len(argv) == 3 and argv[0] == 'caption':
        size = int(argv[2])
        text = 'NAME_ID=Wide\r\nLEFT=10\r\nTOP=20\r\n' + 'Ж' * size + '   {wide.html}\r\n'
        write(argv[1], text)
    elif len(argv) == 4 and argv[0] == 'site':
        folder, menus, elements = argv[1], int(argv[2]), int(argv[3])
        os.makedirs(folder, exist_ok=True)
        for m in range(1, menus + 1):
            write(os.path.join(folder, f'menu{m:04}.hmu'),
                  menu_text(f'Menu{m}', elements, first=m * elements))
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv[1:])
