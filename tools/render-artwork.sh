#!/usr/bin/env bash
# Renders the drawn artwork (art/*.svg) into the image files that are committed and built in:
#
#   ui/assets/logo.png               153 x 192 RGBA, transparent ground (the document's logo)
#   host/icons/{32x32,64x64,128x128,128x128@2x,256x256}.png
#   host/icons/icon.ico              PNG-compressed 32-bit images in the order 32, 16, 24, 48, 64, 256
#   host/icons/icon.icns             PNG-based entries from 16 to 512 pixels
#   host/icons/window-icon-32.rgba   32 x 32 straight RGBA, rows top to bottom, 4,096 bytes
#
# Needs rsvg-convert (librsvg2-bin), ImageMagick's convert and python3. Run it after changing
# anything under art/, then look at the results before committing them.
#
# No time stamps go into the PNGs, so an unchanged drawing renders to the same bytes and the
# logo's content-derived file name in the bundle stays put.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
art="$repo/art"
icons="$repo/host/icons"
logo="$repo/ui/assets/logo.png"

for tool in rsvg-convert convert python3; do
  command -v "$tool" >/dev/null || { echo "render-artwork: $tool is not installed" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Renders the icon square at one size. The square is opaque, so rsvg-convert writes it as 24-bit
# RGB; the icon formats want 32-bit RGBA, which convert's PNG32 gives without changing a pixel.
# Stripping the metadata keeps out the time stamps that convert would otherwise add.
render_icon() { # size output
  rsvg-convert --width "$1" --height "$1" --format png "$art/icon.svg" --output "$work/render.png"
  convert "$work/render.png" -strip -define png:exclude-chunks=date,time "PNG32:$2"
}

mkdir -p "$icons" "$(dirname "$logo")"
# The logo is drawn at most 96 px high (the projector's idle screen); twice that serves a screen
# scaled by 2 as sharply, and a larger picture is only decoded to be scaled down again at every start.
rsvg-convert --width 153 --height 192 --format png "$art/logo.svg" --output "$logo"

render_icon 32 "$icons/32x32.png"
render_icon 64 "$icons/64x64.png"
render_icon 128 "$icons/128x128.png"
render_icon 256 "$icons/128x128@2x.png"
cp "$icons/128x128@2x.png" "$icons/256x256.png"

for size in 16 24 32 48 64 128 256 512; do
  render_icon "$size" "$work/$size.png"
done

# The window icon is handed to the window system as raw pixels. The square is opaque, so straight
# and premultiplied alpha are the same bytes here.
convert "$icons/32x32.png" -depth 8 "rgba:$icons/window-icon-32.rgba"

python3 - "$work" "$icons" "$logo" <<'PY'
import struct
import sys
from pathlib import Path

work, icons, logo = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])


def png(path: Path, size: tuple[int, int]) -> bytes:
    """Reads a PNG and checks it is the 8-bit RGBA image of the expected size."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"render-artwork: {path} is not a PNG")
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    if (width, height) != size or depth != 8 or colour != 6:
        sys.exit(f"render-artwork: {path} is {width}x{height}, depth {depth}, colour type {colour}; "
                 f"wanted {size[0]}x{size[1]} 8-bit RGBA")
    return data


png(logo, (153, 192))
for name, size in [("32x32", 32), ("64x64", 64), ("128x128", 128), ("128x128@2x", 256), ("256x256", 256)]:
    png(icons / f"{name}.png", (size, size))

# ICO: a directory of 16-byte entries, then the PNG payloads in the same order. The order is part
# of what the executable's icon group promises, so it is written here rather than left to a tool.
ico_sizes = [32, 16, 24, 48, 64, 256]
payloads = [png(work / f"{size}.png", (size, size)) for size in ico_sizes]
offset = 6 + 16 * len(payloads)
ico = bytearray(struct.pack("<HHH", 0, 1, len(payloads)))
for size, payload in zip(ico_sizes, payloads):
    side = 0 if size == 256 else size  # a byte cannot hold 256; 0 stands for it
    ico += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(payload), offset)
    offset += len(payload)
for payload in payloads:
    ico += payload
(icons / "icon.ico").write_bytes(bytes(ico))

# ICNS: the 'icns' magic and the file's length, then blocks of type, length (with its 8-byte
# header) and PNG data. Each type names the pixel size it holds; the two @2x types (ic11, ic12) reuse the renders.
icns_entries = [
    (b"icp4", 16), (b"icp5", 32), (b"ic11", 32), (b"ic12", 64),
    (b"ic07", 128), (b"ic08", 256), (b"ic09", 512),
]
blocks = b""
for kind, size in icns_entries:
    payload = png(work / f"{size}.png", (size, size))
    blocks += kind + struct.pack(">I", 8 + len(payload)) + payload
(icons / "icon.icns").write_bytes(b"icns" + struct.pack(">I", 8 + len(blocks)) + blocks)

rgba = (icons / "window-icon-32.rgba").read_bytes()
if len(rgba) != 32 * 32 * 4:
    sys.exit(f"render-artwork: window-icon-32.rgba has {len(rgba)} bytes, wanted 4096")
PY

echo "render-artwork: wrote ${logo#"$repo"/} and host/icons/:"
ls -l "$icons"
