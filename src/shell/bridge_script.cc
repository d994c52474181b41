#include "shell/bridge_script.hh"

namespace sanvelora::shell {

namespace {

// Invocations go through the message handler with a reply; errors come back as Error objects,
// which are turned into the plain one-line text that callers expect. A message travels as its
// JSON text (byte members of the arguments beside it, see splitBytes) and an answer comes back
// as JSON text: one string is handed between the processes at a fraction of the cost of a tree
// of values, and the host reads and writes JSON anyway. Host events arrive through __dispatch,
// called by the shell. Texts are sent well-formed: a lone half of a surrogate pair (half an
// emoji, as a cut or a broken paste leaves it) becomes U+FFFD, so the host can always decode the
// message. The page's own functions are taken before any of its scripts can replace them.
constexpr const char* script = R"JS((function () {
  'use strict';
  if (window.__host || window.top !== window) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers['@HANDLER@'];
  var oneWay = handlers && handlers['@ONE_WAY@'];
  if (!channel) return;
  var token = window.prompt('@PROMPT@');
  if (typeof token !== 'string' || token === '') return;
  var post = channel.postMessage.bind(channel);
  var postOneWay = oneWay ? oneWay.postMessage.bind(oneWay) : null;
  var isArray = Array.isArray, keys = Object.keys, getPrototypeOf = Object.getPrototypeOf;
  var isWellFormed = String.prototype.isWellFormed, toWellFormed = String.prototype.toWellFormed;
  var stringify = JSON.stringify, parse = JSON.parse, fromCharCode = String.fromCharCode;
  var listeners = new Map();
  var nextListener = 1;
  // Calls posted and not yet answered, by service (the name up to its first dot). A message says
  // how many others of its service were under way when it was sent, so that the host does not hold
  // its main loop for one statement while more are queued behind it; a long wait elsewhere (a
  // sign-in in the browser, a dialog) does not count.
  var unanswered = new Map();
  function serviceOf(name) { var dot = name.indexOf('.'); return dot < 0 ? name : name.slice(0, dot); }
  function text(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return String(error);
  }
  // The value with every text in it (member names too) well-formed; unchanged parts are shared.
  function wellFormed(value) {
    if (typeof value === 'string') return isWellFormed.call(value) ? value : toWellFormed.call(value);
    if (value === null || typeof value !== 'object') return value;
    if (isArray(value)) {
      var list = null;
      for (var i = 0; i < value.length; i++) {
        var item = wellFormed(value[i]);
        if (item !== value[i]) { list = list || value.slice(); list[i] = item; }
      }
      return list || value;
    }
    var prototype = getPrototypeOf(value);
    if (prototype !== Object.prototype && prototype !== null) return value;
    var names = keys(value), copy = null;
    for (var k = 0; k < names.length; k++) {
      var name = names[k], fixedName = wellFormed(name), member = wellFormed(value[name]);
      if (fixedName !== name || member !== value[name]) {
        if (!copy) { copy = {}; for (var j = 0; j < k; j++) copy[names[j]] = value[names[j]]; }
      }
      if (copy) copy[fixedName] = member;
    }
    return copy || value;
  }
  function bytesOf(value) {
    var view = value instanceof ArrayBuffer ? new Uint8Array(value)
      : new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return Array.prototype.slice.call(view);
  }
  function isBytes(value) { return value instanceof ArrayBuffer || ArrayBuffer.isView(value); }
  // The bytes as a text of one character per byte: a message carries a typed array as an empty
  // object, but a text whole and at a fraction of the cost of a list of numbers.
  function byteText(value) {
    var view = value instanceof ArrayBuffer ? new Uint8Array(value)
      : new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    var parts = [];
    for (var i = 0; i < view.length; i += 0x8000) parts.push(fromCharCode.apply(null, view.subarray(i, i + 0x8000)));
    return parts.join('');
  }
  // The arguments' top-level byte members go beside the message's text, each as its byteText.
  function splitBytes(args) {
    if (args === null || typeof args !== 'object' || isArray(args)) return null;
    var names = keys(args), bytes = null, rest = {};
    for (var i = 0; i < names.length; i++) {
      var value = args[names[i]];
      if (isBytes(value)) { bytes = bytes || {}; bytes[wellFormed(names[i])] = byteText(value); }
      else rest[names[i]] = value;
    }
    return bytes && { rest: rest, bytes: bytes };
  }
  // Raw replies arrive as base64 (see the shell's reply path).
  function bufferOf(base64) {
    var decoded = atob(base64);
    var bytes = new Uint8Array(decoded.length);
    for (var i = 0; i < decoded.length; i++) bytes[i] = decoded.charCodeAt(i);
    return bytes.buffer;
  }
  var host = {
    invoke: function (name, args) {
      var message = { token: token, name: wellFormed(String(name)) };
      var service = serviceOf(message.name);
      var others = unanswered.get(service) || 0;
      if (others > 0) message.inFlight = others;
      var split = null;
      if (isBytes(args)) message.bytes = bytesOf(args);
      else if ((split = splitBytes(args))) message.args = wellFormed(split.rest);
      else message.args = args === undefined ? {} : wellFormed(args);
      var sent;
      try {
        sent = post(split ? { json: stringify(message), bytes: split.bytes } : stringify(message));
      } catch (e) { return Promise.reject(text(e)); }
      unanswered.set(service, others + 1);
      function answered() { unanswered.set(service, unanswered.get(service) - 1); }
      return Promise.resolve(sent).then(function (reply) {
        answered();
        var value = typeof reply === 'string' ? parse(reply) : reply;
        if (value && typeof value === 'object' && typeof value.__sanveloraBytes === 'string') return bufferOf(value.__sanveloraBytes);
        return value === undefined ? null : value;
      },
        function (error) { answered(); throw text(error); });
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
  if (postOneWay) {
    Object.defineProperty(window, '__hostPost', {
      value: function (handler, message) {
        try { postOneWay({ token: token, handler: String(handler), message: wellFormed(message) }); } catch (e) { /* dropped */ }
      }
    });
  }
})();)JS";

void replace(std::string& text, std::string_view marker, std::string_view value) {
  text.replace(text.find(marker), marker.size(), value);
}

}  // namespace

std::string bridge_script() {
  std::string s = script;
  replace(s, "@HANDLER@", bridge_handler_name);
  replace(s, "@ONE_WAY@", one_way_handler_name);
  replace(s, "@PROMPT@", bridge_token_prompt);
  return s;
}

}  // namespace sanvelora::shell
