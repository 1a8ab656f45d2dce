#!/usr/bin/env node
// Writes a square PNG photo as raw RGB bytes, nearest-sampled to SIDE x SIDE (pixel
// (x * W / SIDE, y * H / SIDE)), the input form the oracle takes with --input-rgb.
// Usage: png-to-rgb.js PHOTO.png OUT.rgb SIDE
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function decodePng(bytes) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (!bytes.subarray(0, 8).equals(signature)) throw new Error('not a PNG file');
  let width = 0, height = 0, channels = 0;
  const idat = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6))
        throw new Error('only 8-bit, non-interlaced RGB or RGBA PNG files are read');
      channels = colour === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      idat.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const prev = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p;
      switch (filter) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        case 4: {
          const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`bad PNG filter ${filter}`);
      }
      out[i] = (line[i] + p) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

const [photo, outFile, sideText] = process.argv.slice(2);
if (!photo || !outFile || !sideText) {
  console.error('usage: png-to-rgb.js PHOTO.png OUT.rgb SIDE');
  process.exit(2);
}
const side = Number(sideText);
const { width, height, channels, pixels } = decodePng(fs.readFileSync(photo));
const rgb = Buffer.alloc(side * side * 3);
for (let y = 0; y < side; ++y)
  for (let x = 0; x < side; ++x) {
    const from = (Math.floor(y * height / side) * width + Math.floor(x * width / side)) * channels;
    pixels.copy(rgb, (y * side + x) * 3, from, from + 3);
  }
fs.writeFileSync(outFile, rgb);
