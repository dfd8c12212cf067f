#!/usr/bin/env python3
"""dist.py -- the browser build as it goes out, from the build folder SITE:

  SITE/dist/                     only what a static host serves: the page
                                 (index.html, page.js), the program
                                 (t_nebula.js, .wasm, with WebAssembly SIMD, and
                                 t_nebula-nosimd.js, .wasm for browsers without
                                 it), the data (data/) and the icon; with
                                 --bench also the bench programs for ?bench
  SITE/t_nebula-web-VERSION.zip  the same folder as a zip, in a folder of that name
  SITE/t_nebula.html             the whole demo in one file, the program and the
                                 data inside it (gzip, base64), which plays when
                                 opened from the file system

  python3 dist.py SITE VERSION [--bench]   (or NEBULA_WEB_DIST_BENCH=1)
"""
import base64
import gzip
import json
import os
import shutil
import sys
import zipfile

# The program with WebAssembly SIMD, and the plain one for browsers without it.
PROGRAMS = ['t_nebula', 't_nebula-nosimd']
PAGE = ['index.html', 'page.js', 'icon.png'] + [p + ext for p in PROGRAMS for ext in ('.js', '.wasm')]
BENCH = [p + ext for p in ('t_nebula-bench', 't_nebula-bench-nosimd') for ext in ('.js', '.wasm')]
# The data files the page loads (page.js names the same ones).
DATA = ['t_nebula.dat', 'wire.fnt', 'object1.o3d', 'object2.o3d', 'object3.o3d', 't_nebula.s3m', 'MIDAS.CFG']


def packed(data):
    # mtime=0: the same bytes on every run.
    return base64.b64encode(gzip.compress(data, 9, mtime=0)).decode('ascii')


def single_file(site):
    """index.html with page.js, the program and the data inside it: page.js
    finds them in window.nebulaEmbedded instead of fetching them."""
    read = lambda name: open(os.path.join(site, name), 'rb').read()
    html = read('index.html').decode('utf-8')
    embedded = {
        'programs': {p: {'js': read(p + '.js').decode('utf-8'), 'wasm': packed(read(p + '.wasm'))} for p in PROGRAMS},
        'data': {name: packed(read(os.path.join('data', name))) for name in DATA},
        'icon': base64.b64encode(read('icon.png')).decode('ascii'),
    }
    # A "</script" inside a script would end it early.
    script = lambda text: '<script>\n' + text.replace('</script', '<\\/script') + '\n</script>'
    parts = [
        script('window.nebulaEmbedded = ' + json.dumps(embedded) + ';'),
        script(read('page.js').decode('utf-8')),
    ]
    page_tag = '<script src="page.js"></script>'
    if page_tag not in html:
        sys.exit('dist.py: index.html has no ' + page_tag)
    html = html.replace(page_tag, '\n'.join(parts))
    icon = 'data:image/png;base64,' + embedded['icon']
    html = html.replace('href="icon.png"', 'href="' + icon + '"').replace('src="icon.png"', 'src="' + icon + '"')
    return html


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    if len(args) != 2:
        sys.exit('usage: dist.py SITE VERSION [--bench]')
    site, version = os.path.abspath(args[0]), args[1]
    bench = '--bench' in sys.argv or os.environ.get('NEBULA_WEB_DIST_BENCH', '') not in ('', '0')
    files = PAGE + (BENCH if bench else []) + [os.path.join('data', d) for d in DATA]
    missing = [f for f in files if not os.path.isfile(os.path.join(site, f))]
    if missing:
        sys.exit('dist.py: not built: ' + ', '.join(missing) + ' (make web first)')

    dist = os.path.join(site, 'dist')
    shutil.rmtree(dist, ignore_errors=True)
    os.makedirs(os.path.join(dist, 'data'))
    for f in files:
        shutil.copyfile(os.path.join(site, f), os.path.join(dist, f))

    name = 't_nebula-web-' + version
    zip_path = os.path.join(site, name + '.zip')
    with zipfile.ZipFile(zip_path, 'w', zipfile.ZIP_DEFLATED) as z:
        for f in sorted(files):
            info = zipfile.ZipInfo(name + '/' + f, date_time=(1996, 1, 1, 0, 0, 0))
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, open(os.path.join(dist, f), 'rb').read())

    html_path = os.path.join(site, 't_nebula.html')
    with open(html_path, 'w', encoding='utf-8') as out:
        out.write(single_file(site))

    size = lambda p: f'{os.path.getsize(p) / 1e6:.2f} MB'
    total = sum(os.path.getsize(os.path.join(dist, f)) for f in files)
    print(f'web-dist: {dist}/ ({len(files)} files, {total / 1e6:.2f} MB)')
    print(f'web-dist: {zip_path} ({size(zip_path)})')
    print(f'web-dist: {html_path} ({size(html_path)}, the demo in one file)')


if __name__ == '__main__':
    main()
