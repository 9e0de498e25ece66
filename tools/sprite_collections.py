#!/usr/bin/env python3
"""Writes the sprite collections data/SpriteAtlas/{name}.asset from the art manifest.

    tools/sprite_collections.py           rewrite every collection the manifest lists
    tools/sprite_collections.py --check   write nothing; exit 1 naming each collection
                                          that differs from what this tool writes

The manifest (data/Art/manifest.json) lists each collection's sprites in order; a
sprite is a name, or an object with "name" and optionally "width" and "height"
(native pixels, for images that code sizes to the sprite) and "image" (a PNG path
below the asset root). Collections that the manifest does not list are left alone.
"""
import argparse
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "data"


def collection_text(sprites):
    lines = []
    for sprite in sprites:
        entry = {"name": sprite} if isinstance(sprite, str) else dict(sprite)
        out = {"name": entry["name"]}
        for key in ("width", "height", "image"):
            if key in entry:
                out[key] = entry[key]
        lines.append("  " + json.dumps(out, ensure_ascii=False))
    return '{"sprites": [\n' + ",\n".join(lines) + "\n]}\n"


def expected_files(manifest):
    files = {}
    for name, sprites in manifest["collections"].items():
        names = [s if isinstance(s, str) else s["name"] for s in sprites]
        repeated = sorted({n for n in names if names.count(n) > 1})
        if repeated:
            raise SystemExit(f"collection '{name}' lists {', '.join(repeated)} twice")
        files[DATA / "SpriteAtlas" / f"{name}.asset"] = collection_text(sprites)
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--manifest", default=str(DATA / "Art" / "manifest.json"))
    args = parser.parse_args()
    manifest = json.loads(pathlib.Path(args.manifest).read_text(encoding="utf-8"))
    stale = []
    for path, text in expected_files(manifest).items():
        current = path.read_text(encoding="utf-8") if path.exists() else None
        if current == text:
            continue
        if args.check:
            stale.append(str(path.relative_to(ROOT)))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
    if stale:
        print("out of date with data/Art/manifest.json (run tools/sprite_collections.py):", file=sys.stderr)
        for p in stale:
            print("  " + p, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
