// A page's program carries its WebAssembly inside its script, as base64 (-sSINGLE_FILE, linked
// with this file by loopchart_web_page_program), so that a page opened from file:// loads it as
// it loads any script. Where the browser decodes base64 itself, the module is compiled from the
// decoded bytes; otherwise the loader fetches the text as a data: URL, which costs the start
// the URL's parse and a round through the fetch machinery.
if (typeof Uint8Array.fromBase64 == 'function' && !Module['instantiateWasm']) {
  Module['instantiateWasm'] = function(imports, receiveInstance) {
    var bytes = Uint8Array.fromBase64(wasmBinaryFile.slice(wasmBinaryFile.indexOf(',') + 1));
    // The text is not needed again: the page does not keep it (about 420 KiB) for its life.
    wasmBinaryFile = '';
    WebAssembly.instantiate(bytes, imports)
        .then(function(result) { receiveInstance(result.instance, result.module); },
              function(reason) { abort(reason); });
    return {};
  };
}
