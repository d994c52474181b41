/*
 * Listens on the top window in the capture phase, so a handler further down that stops an event
 * cannot hide it from the tally. Symbol.for gives the reading expression the same key, and a
 * second run keeps the existing counts.
 */
#include "services/automation/input_tally_script.hh"

namespace sanvelora::automation {

std::string input_tally_script() {
  return R"JS((function () {
  'use strict';
  var KEY = Symbol.for('sanvelora.automation.input');
  if (window.top !== window || window[KEY]) return;
  var tally = { events: 0, x: null, y: null };
  Object.defineProperty(window, KEY, { value: tally });
  ['keydown', 'keyup', 'mousedown', 'mouseup', 'wheel'].forEach(function (type) {
    window.addEventListener(type, function (e) { if (e.isTrusted) tally.events++; }, true);
  });
  window.addEventListener('mousemove', function (e) {
    if (!e.isTrusted) return;
    tally.x = e.clientX;
    tally.y = e.clientY;
  }, true);
})();)JS";
}

}  // namespace sanvelora::automation
