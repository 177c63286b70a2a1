// Moves a page program's WebAssembly into its script, run after the link with the script's path:
// `<name>.wasm` beside it becomes the base64 text of a comment that is the whole body of the
// function loopchartWasmText, appended to the script, and the file goes. A comment, not a string:
// the browser's script parser passes over a comment of that size (a few hundred KiB) in a
// fraction of the time it takes to read a string literal, and Function.prototype.toString gives
// back a function's exact source text. Base64 has no "*", so the text cannot end the comment.
'use strict';
const fs = require('fs');

const script = process.argv[2];
if (!script || !script.endsWith('.js')) {
  console.error('usage: embed-wasm.js <program>.js');
  process.exit(2);
}
const wasm = script.slice(0, -'.js'.length) + '.wasm';
const text = fs.readFileSync(wasm).toString('base64');
fs.appendFileSync(script, '\nfunction loopchartWasmText() {/*' + text + '*/}\n');
fs.unlinkSync(wasm);
