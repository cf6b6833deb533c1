#!/usr/bin/env python3
"""Writes the PNG conformance corpus into a folder: every colour type x bit depth x
interlace combination, palettes with and without tRNS, grey and RGB colour keys at
8 and 16 bits (and at 1, 2 and 4 bits), image data split over many IDAT chunks, stored,
fixed-Huffman and dynamic-Huffman streams at several zlib levels and window sizes,
ancillary chunks of unknown types, and large images.

    scripts/make-png-corpus.py OUTDIR

The output is deterministic (fixed seeds). Every file is a valid PNG with correct CRCs,
so that a reference decoder accepts it.
"""

import os
import random
import struct
import sys
import zlib

ALLOWED = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def sample_rows(rng, width, height, colour, depth, palette_size, style):
    """Rows of samples (one list of ints per row, channel values interleaved)."""
    channels = CHANNELS[colour]
    top = (1 << depth) - 1 if colour != 3 else palette_size - 1
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            for c in range(channels):
                if style == "noise":
                    v = rng.randint(0, top)
                elif style == "smooth":
                    v = ((x * (c + 1) * 7 + y * 5 + c * 40) * (top + 1) // 256) % (top + 1)
                else:  # flat areas with edges, like a screenshot
                    v = top if ((x // 6) + (y // 4) + c) % 3 else (x * 3 + c) % (top + 1)
                row.append(v)
        rows.append(row)
    return rows


def pack_row(samples, depth):
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in samples)
    out = bytearray((len(samples) * depth + 7) // 8)
    for i, v in enumerate(samples):
        bit = i * depth
        out[bit // 8] |= v << (8 - depth - bit % 8)
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prev, bpp):
    out = bytearray(len(row))
    for i, v in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        pred = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
        out[i] = (v - pred) & 0xFF
    return bytes([kind]) + bytes(out)


def scanlines(rows, colour, depth, interlace, filters, width, height):
    """The filtered scanlines of the image, pass by pass when interlaced."""
    channels = CHANNELS[colour]
    bpp = max(1, channels * depth // 8)
    if interlace:
        images = []
        for x0, y0, dx, dy in ADAM7:
            pw = (width - x0 + dx - 1) // dx if width > x0 else 0
            ph = (height - y0 + dy - 1) // dy if height > y0 else 0
            if pw and ph:
                images.append([[v for x in range(x0, width, dx) for v in rows[y][x * channels:(x + 1) * channels]]
                               for y in range(y0, height, dy)])
    else:
        images = [rows]
    out = bytearray()
    n = 0
    for image in images:
        prev = None
        for samples in image:
            packed = pack_row(samples, depth)
            if prev is None:
                prev = bytes(len(packed))
            out += filter_row(filters[n % len(filters)], packed, prev, bpp)
            prev = packed
            n += 1
    return bytes(out)


def compress(data, level=6, wbits=15, strategy=zlib.Z_DEFAULT_STRATEGY):
    c = zlib.compressobj(level, zlib.DEFLATED, wbits, 9, strategy)
    return c.compress(data) + c.flush()


def split(stream, rng, pieces):
    if pieces <= 1:
        return [stream]
    cuts = sorted(rng.randint(0, len(stream)) for _ in range(pieces - 1))
    parts, last = [], 0
    for cut in cuts:
        parts.append(stream[last:cut])  # some are empty: zero-length IDAT chunks
        last = cut
    parts.append(stream[last:])
    return parts


def png(width, height, colour, depth, interlace, stream_parts, before=(), after_idat=()):
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))
    for kind, data in before:
        out += chunk(kind, data)
    for part in stream_parts:
        out += chunk(b"IDAT", part)
    for kind, data in after_idat:
        out += chunk(kind, data)
    return out + chunk(b"IEND", b"")


class Corpus:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def write(self, name, data):
        with open(os.path.join(self.folder, name + ".png"), "wb") as f:
            f.write(data)
        self.count += 1


def image(corpus, rng, name, width, height, colour, depth, interlace, style="noise", filters=(0, 1, 2, 3, 4),
          palette_alpha=None, key=None, palette_size=None, level=6, wbits=15, strategy=zlib.Z_DEFAULT_STRATEGY,
          pieces=1, extra=False):
    before = []
    if colour == 3:
        palette_size = palette_size or (1 << depth)
        before.append((b"PLTE", bytes(rng.randint(0, 255) for _ in range(3 * palette_size))))
        if palette_alpha is not None:
            before.append((b"tRNS", bytes(rng.randint(0, 255) for _ in range(palette_alpha))))
    rows = sample_rows(rng, width, height, colour, depth, palette_size or 0, style)
    if key is not None:
        if key == "present":  # a colour that occurs in the image
            channels = CHANNELS[colour]
            x, y = rng.randint(0, width - 1), rng.randint(0, height - 1)
            key = rows[y][x * channels:(x + 1) * channels]
        before.append((b"tRNS", b"".join(struct.pack(">H", v) for v in key)))
    after = []
    if extra:
        before.insert(0, (b"teXt", b"Comment\x00made by the corpus script"))
        before.append((b"zzZz", b""))
        after.append((b"prVt", bytes(range(40))))
    data = scanlines(rows, colour, depth, interlace, filters, width, height)
    stream = compress(data, level, wbits, strategy)
    corpus.write(name, png(width, height, colour, depth, interlace, split(stream, rng, pieces), before, after))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    corpus = Corpus(folder)
    rng = random.Random(20240915)

    # Every colour type x depth x interlace, at several sizes (1 x 1 and sizes that
    # leave Adam7 passes empty or rows ending inside a byte).
    sizes = ((1, 1), (3, 2), (5, 9), (13, 7), (37, 29))
    for colour, depths in ALLOWED.items():
        for depth in depths:
            for interlace in (0, 1):
                for w, h in sizes:
                    style = ("noise", "smooth", "flat")[(w + h + depth) % 3]
                    image(corpus, rng, f"c{colour}_d{depth}_i{interlace}_{w}x{h}", w, h, colour, depth, interlace,
                          style)

    # Palettes: full and short, with and without tRNS (full, partial, empty).
    for depth in (1, 2, 4, 8):
        for interlace in (0, 1):
            full = 1 << depth
            image(corpus, rng, f"plte_d{depth}_i{interlace}_short", 19, 11, 3, depth, interlace,
                  palette_size=max(1, full // 2 + 1))
            image(corpus, rng, f"plte_d{depth}_i{interlace}_alpha_full", 19, 11, 3, depth, interlace,
                  palette_alpha=full)
            image(corpus, rng, f"plte_d{depth}_i{interlace}_alpha_part", 19, 11, 3, depth, interlace,
                  palette_alpha=max(1, full // 3))
            image(corpus, rng, f"plte_d{depth}_i{interlace}_alpha_none", 19, 11, 3, depth, interlace, palette_alpha=0)

    # Colour keys: grey at every depth, RGB at 8 and 16; present in the image or absent.
    for depth in (1, 2, 4, 8, 16):
        for interlace in (0, 1):
            image(corpus, rng, f"key_grey_d{depth}_i{interlace}", 23, 17, 0, depth, interlace, key="present")
            image(corpus, rng, f"key_grey_d{depth}_i{interlace}_absent", 23, 17, 0, depth, interlace,
                  style="smooth", key=[(1 << depth) - 1])
    for depth in (8, 16):
        for interlace in (0, 1):
            image(corpus, rng, f"key_rgb_d{depth}_i{interlace}", 23, 17, 2, depth, interlace, style="flat",
                  key="present")
            image(corpus, rng, f"key_rgb_d{depth}_i{interlace}_noise", 23, 17, 2, depth, interlace, key="present")

    # Streams: stored, fixed and dynamic blocks, levels, window sizes, strategies.
    for level in (0, 1, 3, 6, 9):
        image(corpus, rng, f"zlib_level{level}", 97, 61, 2, 8, 0, style="smooth", level=level)
    image(corpus, rng, "zlib_fixed", 97, 61, 6, 8, 0, style="flat", strategy=zlib.Z_FIXED)
    image(corpus, rng, "zlib_fixed_interlaced", 97, 61, 0, 4, 1, style="smooth", strategy=zlib.Z_FIXED)
    image(corpus, rng, "zlib_huffman_only", 97, 61, 2, 8, 0, strategy=zlib.Z_HUFFMAN_ONLY)
    image(corpus, rng, "zlib_rle", 97, 61, 4, 8, 0, style="flat", strategy=zlib.Z_RLE)
    for wbits in (9, 10, 12, 14):
        image(corpus, rng, f"zlib_window{wbits}", 120, 90, 2, 8, 0, style="flat", wbits=wbits, level=9)
    image(corpus, rng, "zlib_stored_large", 300, 200, 6, 8, 0, level=0)  # many stored blocks of 64 KiB

    # IDAT split over many chunks, some of them empty; ancillary chunks of unknown types.
    image(corpus, rng, "idat_split_many", 64, 48, 2, 8, 0, style="smooth", pieces=40)
    image(corpus, rng, "idat_split_interlaced", 64, 48, 6, 16, 1, pieces=25)
    image(corpus, rng, "idat_split_stored", 64, 48, 0, 2, 0, level=0, pieces=17)
    image(corpus, rng, "ancillary_unknown", 31, 17, 2, 8, 0, extra=True)
    image(corpus, rng, "ancillary_unknown_palette", 31, 17, 3, 4, 1, palette_alpha=5, extra=True)

    # Every single filter type on its own.
    for kind in range(5):
        image(corpus, rng, f"filter{kind}_rgba16", 41, 23, 6, 16, 0, style="smooth", filters=(kind,))
        image(corpus, rng, f"filter{kind}_grey1", 41, 23, 0, 1, 0, filters=(kind,))

    # Large images.
    image(corpus, rng, "large_rgb", 1024, 640, 2, 8, 0, style="smooth")
    image(corpus, rng, "large_rgba_interlaced", 512, 384, 6, 8, 1, style="flat")
    image(corpus, rng, "large_grey16", 700, 300, 0, 16, 0, style="noise", level=1)
    image(corpus, rng, "large_palette", 800, 500, 3, 8, 0, style="flat", palette_alpha=100)

    print(f"make-png-corpus: {corpus.count} files in {folder}")


if __name__ == "__main__":
    main()
