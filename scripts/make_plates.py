#!/usr/bin/env python3
# Plate directories WORK/plates-N/NNNNN/ with d1.bmp, d2.bmp (country code)
# and 1.bmp to 7.bmp (registration), and flat directories WORK/pictures-N/ of
# character pictures: 20 x 32 pixels, 24 bits, pure black on pure white.
#   make_plates.py WORK COUNT...
import os, random, struct, sys

work, counts = sys.argv[1], [int(n) for n in sys.argv[2:]]
WIDTH, HEIGHT = 20, 32

def bmp(mask):
    stride = (WIDTH * 3 + 3) // 4 * 4
    rows = []
    for r in reversed(range(HEIGHT)):
        line = b"".join(b"\0\0\0" if mask[r][c] else b"\xff\xff\xff" for c in range(WIDTH))
        rows.append(line + b"\0" * (stride - len(line)))
    pixels = b"".join(rows)
    return (struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) + pixels)

# 38 glyphs of strokes in a 4-pixel margin, one per character class.
rng = random.Random(7)
glyphs = []
for _ in range(38):
    mask = [[False] * WIDTH for _ in range(HEIGHT)]
    for _ in range(4):
        if rng.random() < 0.5:
            r, c0, c1 = rng.randrange(4, 28), rng.randrange(4, 10), rng.randrange(10, 16)
            for c in range(c0, c1):
                mask[r][c] = mask[r + 1][c] = True
        else:
            c, r0, r1 = rng.randrange(4, 15), rng.randrange(4, 14), rng.randrange(16, 28)
            for r in range(r0, r1):
                mask[r][c] = mask[r][c + 1] = True
    glyphs.append(bmp(mask))

def put(path, data):
    with open(path, "wb") as f:
        f.write(data)

for n in counts:
    plates = os.path.join(work, "plates-%d" % n)
    pictures = os.path.join(work, "pictures-%d" % n)
    os.makedirs(pictures)
    for p in range(n):
        plate = os.path.join(plates, "%05d" % p)
        os.makedirs(plate)
        for k, name in enumerate(["d1", "d2", "1", "2", "3", "4", "5", "6", "7"]):
            put(os.path.join(plate, name + ".bmp"), glyphs[(p * 9 + k) % 38])
        put(os.path.join(pictures, "%05d.bmp" % p), glyphs[p % 38])
