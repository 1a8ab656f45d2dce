#!/usr/bin/env node
// Reference runs of .tflite files on the real TensorFlow Lite interpreter (the WebAssembly
// build shipped by @tensorflow/tfjs-tflite), to check our own runtime against.
//
//   node tflite-oracle.js MODEL [--input FILE.f32 | --input-rgb FILE.rgb | --fill VALUE | --ramp]
//                         [--out FILE.f32] [--bench N] [--no-simd]
//
// --input-rgb: a square image of 8-bit RGB samples, resized (nearest) to input 0's height and
//   width and mapped to [-1, 1] as (v - 127.5) / 127.5.
// --ramp: value i of every input is -1 + 2 * (i % 256) / 255.
// Prints a JSON object {"outputs":[{"name","shape","type","values":[..]}]}; with --out the
// output tensors are also written, one after the other, as raw little-endian float32.
// --bench N runs N timed inferences after 3 warm-up runs and prints {"times_ms":[..]} instead.
// --serve prints "ready", then for each line read on stdin refills the inputs as given, times
//   one inference and prints its milliseconds on a line (a caller interleaves its own runs).
'use strict';
const fs = require('fs');
const path = require('path');

function usage(message) {
  if (message) process.stderr.write(`tflite-oracle: ${message}\n`);
  process.stderr.write('usage: tflite-oracle.js MODEL [--input FILE.f32 | --input-rgb FILE.rgb | --fill VALUE | --ramp] ' +
                       '[--out FILE.f32] [--bench N | --serve] [--no-simd]\n');
  process.exit(2);
}

function parseArgs(argv) {
  const args = { model: null, input: null, inputRgb: null, fill: null, ramp: false, out: null, bench: 0, serve: false, simd: true };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const next = () => { if (i + 1 >= argv.length) usage(`${a} needs a value`); return argv[++i]; };
    if (a === '--input') args.input = next();
    else if (a === '--input-rgb') args.inputRgb = next();
    else if (a === '--fill') args.fill = Number(next());
    else if (a === '--ramp') args.ramp = true;
    else if (a === '--out') args.out = next();
    else if (a === '--bench') args.bench = parseInt(next(), 10);
    else if (a === '--no-simd') args.simd = false;
    else if (a === '--serve') args.serve = true;
    else if (a.startsWith('--')) usage(`unknown option ${a}`);
    else if (!args.model) args.model = a;
    else usage(`unexpected argument ${a}`);
  }
  if (!args.model) usage('no model given');
  return args;
}

function wasmDir() {
  const candidates = [
    process.env.EKYC_TFLITE_WASM_DIR,
    path.join(__dirname, '..', 'npm', 'node_modules', '@tensorflow', 'tfjs-tflite', 'wasm'),
  ].filter(Boolean);
  for (const dir of candidates) {
    if (fs.existsSync(path.join(dir, 'tflite_web_api_cc_simd.js'))) return dir;
  }
  throw new Error('tfjs-tflite WebAssembly files not found (run scripts/setup.d/20-npm.sh)');
}

async function loadRuntime(simd) {
  const dir = wasmDir();
  const base = simd ? 'tflite_web_api_cc_simd' : 'tflite_web_api_cc';
  const factory = require(path.join(dir, `${base}.js`));
  // The package's own loader fetches the .wasm by URL (browser only); handing over the
  // bytes lets the emscripten module start under Node.
  const wasmBinary = fs.readFileSync(path.join(dir, `${base}.wasm`));
  return factory({ wasmBinary, print: () => {}, printErr: (t) => process.stderr.write(`${t}\n`) });
}

function fillInput(tensorData, shape, args, index) {
  const n = tensorData.length;
  if (index === 0 && args.input) {
    const raw = fs.readFileSync(args.input);
    if (raw.length !== n * 4) {
      throw new Error(`input file has ${raw.length} bytes, input 0 needs ${n * 4}`);
    }
    const values = new Float32Array(raw.buffer, raw.byteOffset, n);
    tensorData.set(values);
  } else if (index === 0 && args.inputRgb) {
    const raw = fs.readFileSync(args.inputRgb);
    const side = Math.round(Math.sqrt(raw.length / 3));
    if (side * side * 3 !== raw.length) throw new Error('RGB file is not a square image');
    const [h, w, c] = shape.slice(1);
    if (c !== 3 || h * w * 3 !== n) throw new Error(`input 0 [${shape}] is not one RGB image`);
    for (let y = 0; y < h; ++y) {
      for (let x = 0; x < w; ++x) {
        const sy = Math.floor((y * side) / h), sx = Math.floor((x * side) / w);
        for (let k = 0; k < 3; ++k) {
          tensorData[(y * w + x) * 3 + k] = (raw[(sy * side + sx) * 3 + k] - 127.5) / 127.5;
        }
      }
    }
  } else if (args.ramp) {
    for (let i = 0; i < n; ++i) tensorData[i] = -1 + (2 * (i % 256)) / 255;
  } else {
    tensorData.fill(args.fill === null ? 0 : args.fill);
  }
}

function tensorShape(t) {
  return Array.from(typeof t.shape === 'string' ? t.shape.split(',').map(Number) : t.shape);
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const module = await loadRuntime(args.simd);
  const bytes = fs.readFileSync(args.model);
  const ptr = module._malloc(bytes.length);
  module.HEAPU8.set(bytes, ptr);
  const created = module.TFLiteWebModelRunner.CreateFromBufferAndOptions(
      ptr, bytes.length, { numThreads: 1, enableProfiling: false, maxProfilingBufferEntries: 1024 });
  if (!created.ok()) throw new Error(`cannot create interpreter: ${created.errorMessage()}`);
  const runner = created.value();

  const list = (v) => { const a = []; for (let i = 0; i < v.size(); ++i) a.push(v.get(i)); v.delete(); return a; };
  const inputs = list(runner.GetInputs());
  inputs.forEach((t, i) => fillInput(t.data(), tensorShape(t), args, i));

  if (args.serve) {
    const readline = require('readline');
    const lines = readline.createInterface({ input: process.stdin });
    process.stdout.write('ready\n');
    for await (const line of lines) {
      if (line.trim() === 'quit') break;
      inputs.forEach((t, i) => fillInput(t.data(), tensorShape(t), args, i));
      const start = process.hrtime.bigint();
      if (!runner.Infer()) throw new Error('inference failed');
      process.stdout.write(`${Number(process.hrtime.bigint() - start) / 1e6}\n`);
    }
    return;
  }

  if (args.bench > 0) {
    for (let i = 0; i < 3; ++i) runner.Infer();
    const times = [];
    for (let i = 0; i < args.bench; ++i) {
      const start = process.hrtime.bigint();
      if (!runner.Infer()) throw new Error('inference failed');
      times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    process.stdout.write(JSON.stringify({ times_ms: times }) + '\n');
    return;
  }

  if (!runner.Infer()) throw new Error('inference failed');
  const outputs = list(runner.GetOutputs()).map((t) => ({
    name: t.name,
    shape: tensorShape(t),
    type: t.dataType,
    values: Array.from(t.data()),
  }));
  if (args.out) {
    const all = Float32Array.from(outputs.flatMap((o) => o.values));
    fs.writeFileSync(args.out, Buffer.from(all.buffer));
  }
  process.stdout.write(JSON.stringify({ outputs }) + '\n');
}

main().catch((e) => { process.stderr.write(`tflite-oracle: ${e.message || e}\n`); process.exit(1); });
