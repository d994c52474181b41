#include "shell/bridge_script.hh"

namespace sanvelora::shell {

namespace {

// Invocations go through the message handler with a reply; errors come back as Error objects,
// which are turned into the plain one-line text that callers expect. Host events arrive through
// __dispatch, called by the shell.
constexpr const char* script = R"JS((function () {
  'use strict';
  if (window.__host || window.top !== window) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers['__sanvelora'];
  if (!channel) return;
  var token = '@TOKEN@';
  var listeners = new Map();
  var nextListener = 1;
  function text(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return String(error);
  }
  function bytesOf(value) {
    var view = value instanceof ArrayBuffer ? new Uint8Array(value)
      : new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return Array.prototype.slice.call(view);
  }
  // Raw replies arrive as base64 (see the shell's reply path).
  function bufferOf(base64) {
    var text = atob(base64);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes.buffer;
  }
  var host = {
    invoke: function (name, args) {
      var message = { token: token, name: String(name), opened: window.opener != null, href: String(location.href) };
      if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) message.bytes = bytesOf(args);
      else message.args = args === undefined ? {} : args;
      var sent;
      try { sent = channel.postMessage(message); } catch (e) { return Promise.reject(text(e)); }
      return Promise.resolve(sent).then(function (value) {
        if (value && typeof value === 'object' && typeof value.__sanveloraBytes === 'string') return bufferOf(value.__sanveloraBytes);
        return value === undefined ? null : value;
      },
        function (error) { throw text(error); });
    },
    addListener: function (event, handler) {
      var id = nextListener++;
      listeners.set(id, { event: String(event), handler: handler });
      return id;
    },
    removeListener: function (id) { listeners.delete(id); },
    __dispatch: function (event, payload) {
      listeners.forEach(function (entry) {
        if (entry.event !== event) return;
        try { entry.handler(payload); } catch (e) { console.error(e); }
      });
    }
  };
  Object.defineProperty(window, '__host', { value: Object.freeze(host), writable: false, configurable: false });
})();)JS";

}  // namespace

std::string bridge_script(const std::string& token) {
  std::string s = script;
  const std::string marker = "@TOKEN@";
  s.replace(s.find(marker), marker.size(), token);
  return s;
}

}  // namespace sanvelora::shell
