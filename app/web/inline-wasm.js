// A page's program carries its WebAssembly inside its script (app/web/embed-wasm.js puts it
// there after the link, as the base64 body of the comment in loopchartWasmText), so that a page
// opened from file:// loads it as it loads any script. The module is compiled from the decoded
// bytes, off the main thread, while the page's Module.whileCompiling (where it gives one) does
// work of its own; the text is not kept.
if (!Module['instantiateWasm']) {
  Module['instantiateWasm'] = function(imports, receiveInstance) {
    var source = loopchartWasmText.toString();
    var text = source.slice(source.indexOf('/*') + 2, source.lastIndexOf('*/'));
    var bytes;
    if (typeof Uint8Array.fromBase64 == 'function') {
      bytes = Uint8Array.fromBase64(text);
    } else {
      var binary = atob(text);
      bytes = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    }
    WebAssembly.instantiate(bytes, imports)
        .then(function(result) { receiveInstance(result.instance, result.module); },
              function(reason) { abort(reason); });
    // The page's own work for the while: Module.whileCompiling, where the page gives one.
    if (typeof Module['whileCompiling'] == 'function') Module['whileCompiling']();
    return {};
  };
}
