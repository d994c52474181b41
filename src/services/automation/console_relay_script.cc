/*
 * Builds the page script from a fixed text by putting the handler's name in place of its marker,
 * so that script and host share one constant.
 */
#include "services/automation/console_relay_script.hh"

namespace sanvelora::automation {

std::string console_relay_script() {
  // window.__hostPost must exist before this runs, or the script does nothing; the marker property
  // keeps a second run from wrapping the console twice. Errors are written out by name and message
  // because JSON.stringify would give "{}" for a plain one. Each call is relayed first and then
  // passed to the original method.
  std::string script = R"JS((function () {
  'use strict';
  if (window.top !== window || typeof window.__hostPost !== 'function' || window.__sanveloraConsoleRelay) return;
  Object.defineProperty(window, '__sanveloraConsoleRelay', { value: true });
  var post = window.__hostPost;
  function text(v) {
    if (typeof v === 'string') return v;
    if (v instanceof Error) return (v.name || 'Error') + ': ' + v.message;
    try {
      var s = JSON.stringify(v);
      return s === undefined ? String(v) : s;
    } catch (e) {
      return String(v);
    }
  }
  function send(level, args) {
    try {
      post('@HANDLER@', { level: level, message: Array.prototype.map.call(args, text).join(' '), timestamp: Date.now() });
    } catch (e) { /* the relay never breaks the page's logging */ }
  }
  ['log', 'info', 'warn', 'error', 'debug'].forEach(function (name) {
    var original = console[name];
    console[name] = function () {
      send(name, arguments);
      if (typeof original === 'function') return original.apply(console, arguments);
    };
  });
  window.addEventListener('error', function (e) {
    send('error', ['Uncaught ' + (e.error ? text(e.error) : e.message)]);
  });
  window.addEventListener('unhandledrejection', function (e) {
    send('error', ['Unhandled promise rejection: ' + text(e.reason)]);
  });
})();)JS";
  const std::string marker = "@HANDLER@";
  // Only the first marker is replaced, and a text without one would make replace throw.
  script.replace(script.find(marker), marker.size(), console_handler_name);
  return script;
}

}  // namespace sanvelora::automation
