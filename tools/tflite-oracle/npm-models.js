#!/usr/bin/env node
// Every .tflite file of the installed @mediapipe npm packages, written into one folder: the
// loose files as they are, and those packed into an Emscripten data file cut out of it at the
// offsets its loader lists.
//
//   node npm-models.js OUT_DIR [PACKAGE ...]     (default: face_mesh hands pose selfie_segmentation)
//
// Prints one line per model written: "<package>/<name>.tflite". Exits 77 (skip) when none of
// the packages is installed.
'use strict';
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..', 'npm', 'node_modules', '@mediapipe');
const [outDir, ...asked] = process.argv.slice(2);
if (!outDir) {
  process.stderr.write('usage: npm-models.js OUT_DIR [PACKAGE ...]\n');
  process.exit(2);
}
const packages = asked.length ? asked : ['face_mesh', 'hands', 'pose', 'selfie_segmentation'];

// The files a loader packs: loadPackage({"files": [{"filename", "start", "end"}, ...]}).
function packedFiles(loaderPath) {
  const text = fs.readFileSync(loaderPath, 'utf8');
  const match = text.match(/loadPackage\((\{"files":.*?\})\);/s);
  if (!match) return [];
  return JSON.parse(match[1]).files;
}

fs.mkdirSync(outDir, { recursive: true });
let written = 0;
for (const pkg of packages) {
  const dir = path.join(root, pkg);
  if (!fs.existsSync(dir)) {
    process.stderr.write(`npm-models: @mediapipe/${pkg} is not installed\n`);
    continue;
  }
  const write = (name, bytes) => {
    const target = path.join(outDir, `${pkg}__${name}`);
    fs.writeFileSync(target, bytes);
    process.stdout.write(`${pkg}/${name}\n`);
    ++written;
  };
  for (const file of fs.readdirSync(dir).sort()) {
    if (file.endsWith('.tflite')) write(file, fs.readFileSync(path.join(dir, file)));
    if (!file.endsWith('_packed_assets_loader.js')) continue;
    const data = fs.readFileSync(path.join(dir, file.replace(/_loader\.js$/, '.data')));
    for (const f of packedFiles(path.join(dir, file)))
      if (f.filename.endsWith('.tflite')) write(path.basename(f.filename), data.subarray(f.start, f.end));
  }
}
process.exit(written ? 0 : 77);
