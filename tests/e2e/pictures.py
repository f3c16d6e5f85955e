"""Pictures in the end-to-end tests: PNG files the project writes, read
back, and a window's or a page's picture checked against the frame it was
scaled from."""
import struct
import zlib


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def read_png(path):
    """An 8-bit RGB or palette PNG as rows of (r, g, b): enough for the
    renderer's pictures, which the project writes itself."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    check(depth == 8 and color in (2, 3), "an 8-bit RGB or palette picture")
    step = 3 if color == 2 else 1
    raw, stride = zlib.decompress(idat), width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        rows.append([tuple(line[x * 3:x * 3 + 3]) if step == 3 else palette[line[x]] for x in range(width)])
    return width, height, rows


def between(a, b, c):
    return all(min(x, y) <= z <= max(x, y) for x, y, z in zip(a, b, c))


def matches_scaled(frame, shown):
    """Whether the window shows the frame as the window draws it: columns
    repeated whole, rows repeated whole to at least the picture's height and
    the rest of the stretch smoothed. Each shown pixel must then be the
    frame's pixel of its row, or of the row next to it, or lie between them."""
    fw, fh, frows = frame
    sw, sh, srows = shown
    across, down = -(-sw // fw), -(-sh // fh)
    bad = 0
    for y in range(sh):
        source = min(fh - 1, int((y + 0.5) * fh * down / sh) // down)
        neighbours = [frows[max(0, source - 1)], frows[source], frows[min(fh - 1, source + 1)]]
        for x in range(sw):
            got, column = srows[y][x], x * fw // sw
            options = [row[column] for row in neighbours]
            if got in options or between(options[0], options[1], got) or between(options[1], options[2], got):
                continue
            bad += 1
    return bad
