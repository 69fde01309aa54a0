#!/usr/bin/env python3
"""Puts the web site together from the web build and the native build's data
folders: a start page with each game's icon and a screenshot, and one folder
per game with its page, .js, .wasm, icon, data/ and files.txt (the list of the
data files the page loads into the game's file system)."""
import argparse
import html
import pathlib
import re
import shutil
import subprocess

GAMES = {
    'zeltiles': ('Zeltiles', 'A 2D run-and-gun platformer.',
                 'Space starts; ← → walk, ↓ crouches, ↑ jumps; Left Ctrl fires; Esc quits.'),
    'krellshot': ('Krellshot', 'A side-view 3D shooter with bots, rockets and explosions.',
                  'Click to aim with the mouse; D runs, A runs back, W jumps, S crouches; the left button fires; '
                  'Esc frees the mouse, Esc again quits.'),
    'rolvane': ('Rolvane', 'A 3D ball side-scroller: gems, a monster and a win marker.',
                'D rolls right, A rolls left, W jumps; − pulls the camera back; Esc quits.'),
}
LIBRARIES = ['SDL2', 'SDL2_mixer', 'libmodplug', 'SDL2_ttf', 'freetype', 'libjpeg-turbo', 'libpng', 'zlib']


def is_program(path: pathlib.Path) -> bool:
    with open(path, 'rb') as f:
        return f.read(4) == b'\x7fELF'


def copy_data(source: pathlib.Path, target: pathlib.Path) -> list:
    names = []
    for path in sorted(source.rglob('*')):
        if not path.is_file() or is_program(path):
            continue
        relative = path.relative_to(source)
        if relative.parts[0] == 'music' and relative.name == 'tfmxplay':
            continue
        (target / relative).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(path, target / relative)
        names.append(relative.as_posix())
    return names


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument('--native', required=True, type=pathlib.Path)
    parser.add_argument('--cross', required=True, type=pathlib.Path)
    parser.add_argument('--prefix', required=True, type=pathlib.Path)
    parser.add_argument('--site', required=True, type=pathlib.Path)
    parser.add_argument('--games', default='zeltiles krellshot rolvane', help='the games that play in a page')
    options = parser.parse_args()
    repo = pathlib.Path(__file__).resolve().parents[2]
    pages = repo / 'packaging' / 'web'
    site = options.site
    if site.exists():
        shutil.rmtree(site)
    site.mkdir(parents=True)
    shutil.copy2(pages / 'site.css', site)
    shutil.copy2(pages / 'game.js', site)
    version = re.search(r'project\(zelkrellvane VERSION ([0-9.]+)', (repo / 'CMakeLists.txt').read_text()).group(1)
    template = (pages / 'game.html.in').read_text()
    cards = []
    for game, (title, blurb, controls) in GAMES.items():
        if game not in options.games.split():
            continue
        program = options.cross / 'dist' / game / f'{game}.js'
        if not program.exists():
            continue
        folder = site / game
        folder.mkdir()
        shutil.copy2(program, folder)
        shutil.copy2(program.with_suffix('.wasm'), folder)
        names = copy_data(options.native / 'dist' / game, folder / 'data')
        (folder / 'files.txt').write_text(''.join(name + '\n' for name in names))
        icons = site / '.icons'
        subprocess.run([str(options.native / 'tools' / 'icongen' / 'icongen'), str(repo / 'content' / 'icons' /
                        f'{game}.icon'), str(icons), game, '64'], check=True, stdout=subprocess.DEVNULL)
        shutil.copy2(next(icons.glob(f'*/apps/{game}.png')), folder / 'icon.png')
        shutil.copy2(repo / 'docs' / f'{game}-play.png', folder / 'screenshot.png')
        page = template.replace('@GAME@', game).replace('@TITLE@', html.escape(title))
        page = page.replace('@CONTROLS@', html.escape(controls))
        (folder / 'index.html').write_text(page)
        cards.append(f'<a href="{game}/index.html"><h2><img src="{game}/icon.png" width="32" height="32" alt="">'
                     f'{html.escape(title)}</h2><img class="shot" src="{game}/screenshot.png" '
                     f'alt="{html.escape(title)} in play"><p>{html.escape(blurb)}</p></a>')
    shutil.rmtree(site / '.icons', ignore_errors=True)
    start = (pages / 'index.html.in').read_text().replace('@GAMES@', '\n'.join(cards))
    (site / 'index.html').write_text(start.replace('@VERSION@', version))
    licences = site / 'licences'
    for library in LIBRARIES:
        if (options.prefix / 'licences' / library).exists():
            shutil.copytree(options.prefix / 'licences' / library, licences / library)
    entries = ''.join(f'<li><a href="{name}/">{name}</a></li>' for name in LIBRARIES if (licences / name).exists())
    (licences / 'index.html').write_text(f'<!DOCTYPE html><meta charset="utf-8"><title>Licences</title>'
                                         f'<h1>Libraries built into the games</h1><ul>{entries}</ul>')


if __name__ == '__main__':
    main()
