// @ts-check
// The page side of the element and script commands: the function that page_function (page_script.cc)
// calls with the command's request, read from `__wdArgs`, and the client's function for Execute
// Script (null for the other commands). It resolves to the JSON text {"value": …} or
// {"error": code, "message": …}.
//
// Element references live in a map kept on the page's window, so they end with the document: a
// reference from an earlier document answers "stale element reference". Typing goes through the
// prototype's value setter, as the browser's own editing does, so that frameworks that watch the
// element's `value` property (React's value tracking) see a change and answer the `input` event.
// Clicks are dispatched at the element's in-view centre to whatever is on top there, after checking
// that it is the element or inside it.
//
// The types below are for the type check (tsconfig.page-scripts.json) and are only comments to the
// page.

/**
 * What a command asks of the page: the operation and its values, and the handle of the window.
 * @typedef {object} PageRequest
 * @property {string} op
 * @property {string} handle
 * @property {unknown[]} [args]  Execute Script's arguments, element and window references in them
 * @property {number | null} [timeout]  the script timeout in milliseconds; null for none
 * @property {string | null} [from]  the element to search inside, else the document
 * @property {boolean} [many]
 * The members below are there for the operations that take them:
 * @property {string} using  the location strategy
 * @property {string} value  what to look for
 * @property {string} id  the element's reference
 * @property {string} name  an attribute, property or CSS property
 * @property {string} text  the keys to type
 */

/**
 * The element references of one document, kept on its window. The elements are typed as HTML ones:
 * an SVG or MathML element passes for one, and what it lacks reads as undefined, as at run time.
 * A reference holds its element weakly: an element the page has dropped goes (and with it the
 * part of the page it was in), and its reference is stale as one to an element taken out is.
 * @typedef {object} ElementStore
 * @property {string} doc  the document's id, the first part of each of its references
 * @property {number} next
 * @property {Map<string, WeakRef<HTMLElement>>} byId
 * @property {FinalizationRegistry<string>} dropped  takes the reference of an element gone out of byId
 * @property {WeakMap<Element, string>} ids
 * @property {WeakSet<Element>} edited  the fields typed into since they were last left
 * @property {WeakMap<Element, string>} raw  what was typed into a number field that dropped it
 */

/**
 * An error that answers with its WebDriver code; `unknownReference` is a reference the page does
 * not know, which the server tells apart as stale (an earlier document's) or unknown.
 * @typedef {Error & { wdError?: string, unknownReference?: string }} CommandError
 */
/** @typedef {HTMLInputElement | HTMLTextAreaElement} TextField */
/** @typedef {'shiftKey' | 'ctrlKey' | 'altKey' | 'metaKey'} ModifierName */
/** @typedef {Record<ModifierName, boolean>} Modifiers  the modifier keys held down */
/**
 * A key as its events describe it.
 * @typedef {object} Key
 * @property {string} key
 * @property {string} code
 * @property {number} keyCode
 * @property {number} location
 * @property {ModifierName | null} modifier  the modifier it is, if it is one
 * @property {string} text  what it types, if anything
 */
/** @typedef {[string, string, number, number?, (ModifierName | null)?, string?]} KeyRow */

/**
 * The bundled dom-accessibility-api, given with the computed role and label only.
 * @typedef {{ getRole(el: Element): string | null, computeAccessibleName(el: Element): string }} Accessibility
 */

(async function (/** @type {PageRequest} */ request, /** @type {Function | null} */ user,
  /** @type {Accessibility | null} */ accessibility) {
  var ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
  var WINDOW = 'window-fcc6-11e5-b4f8-330a88ab9d7f';
  var SHADOW = 'shadow-6066-11e4-a52e-4f735466cecf';
  var STORE = Symbol.for('sanvelora.automation.elements');
  // Absent on a document's first command, and made here.
  /** @type {ElementStore} */
  var store = /** @type {any} */ (window)[STORE];
  if (!store) {
    store = {
      doc: window.crypto && crypto.randomUUID ? crypto.randomUUID() : String(Date.now()) + Math.random().toString(16).slice(2),
      next: 1, byId: new Map(), ids: new WeakMap(), edited: new WeakSet(), raw: new WeakMap(),
      dropped: new FinalizationRegistry(function (/** @type {string} */ id) { store.byId.delete(id); })
    };
    Object.defineProperty(window, STORE, { value: store });
  }

  /**
   * @param {string} error
   * @param {string} message
   * @returns {CommandError}
   */
  function WdError(error, message) { var e = /** @type {CommandError} */ (new Error(message)); e.wdError = error; return e; }

  /** @param {Element | null} el */
  function describe(el) {
    if (!el || !el.tagName) return 'nothing';
    var s = el.tagName.toLowerCase();
    if (el.id) s += '#' + el.id;
    if (typeof el.className === 'string' && el.className.trim()) s += '.' + el.className.trim().split(/\s+/).join('.');
    return '<' + s + '>';
  }

  // ---- element references ----
  /** @param {Element} el */
  function refOf(el) {
    var id = store.ids.get(el);
    if (!id) {
      id = store.doc + '.' + store.next++;
      store.ids.set(el, id);
      store.byId.set(id, new WeakRef(/** @type {HTMLElement} */ (el)));
      store.dropped.register(el, id);
    }
    return id;
  }
  /**
   * @param {unknown} id
   * @returns {HTMLElement}
   */
  function elementOf(id) {
    if (typeof id !== 'string') throw WdError('invalid argument', 'an element reference must be a string');
    var held = store.byId.get(id);
    var el = held && held.deref();
    if (!el) {
      if (id.indexOf(store.doc + '.') !== 0) {
        var unknown = WdError('no such element', 'no element of this page is known by the reference ' + id);
        unknown.unknownReference = id;
        throw unknown;
      }
      // A reference this document gave out whose element has been collected since.
      var n = Number(id.slice(store.doc.length + 1));
      if (!(n >= 1 && n < store.next)) throw WdError('no such element', 'no element is known by the reference ' + id);
      throw WdError('stale element reference', 'the element ' + id + ' is no longer part of the page');
    }
    if (!el.isConnected) throw WdError('stale element reference', 'the element ' + id + ' is no longer part of the page');
    return el;
  }
  /**
   * The shadow root a reference stands for (references of shadow roots share the elements' store).
   * @param {unknown} id
   * @returns {ShadowRoot}
   */
  function shadowOf(id) {
    var node;
    try { node = /** @type {unknown} */ (elementOf(id)); } catch (e) {
      var err = /** @type {CommandError} */ (e);
      if (err.wdError === 'no such element') err.wdError = 'no such shadow root';
      if (err.wdError === 'stale element reference') err.wdError = 'detached shadow root';
      throw err;
    }
    if (!(node instanceof ShadowRoot)) throw WdError('no such shadow root', 'the reference ' + String(id) + ' is not of a shadow root');
    if (!node.host.isConnected) throw WdError('detached shadow root', 'the shadow root ' + String(id) + ' is no longer part of the page');
    return node;
  }
  /**
   * The client's value with its element and window references turned into what they stand for.
   * @param {any} v
   * @returns {any}
   */
  function toPage(v) {
    if (Array.isArray(v)) return v.map(toPage);
    if (v && typeof v === 'object') {
      if (typeof v[ELEMENT] === 'string') return elementOf(v[ELEMENT]);
      if (typeof v[WINDOW] === 'string') return window;
      /** @type {Record<string, unknown>} */
      var o = {};
      Object.keys(v).forEach(function (k) { o[k] = toPage(v[k]); });
      return o;
    }
    return v;
  }
  /**
   * The page's value as JSON for the client: elements and the window as references.
   * @param {any} v
   * @param {unknown[]} seen  the objects and lists being written, inside one another
   * @returns {unknown}
   */
  function fromPage(v, seen) {
    if (v === undefined || v === null) return null;
    var t = typeof v;
    if (t === 'boolean' || t === 'string') return v;
    if (t === 'number') return isFinite(v) ? v : null;
    if (t === 'bigint') return v.toString();
    if (t === 'symbol') return null;
    if (v instanceof Element) { var ref = /** @type {Record<string, string>} */ ({}); ref[ELEMENT] = refOf(v); return ref; }
    if (v instanceof ShadowRoot) { var sref = /** @type {Record<string, string>} */ ({}); sref[SHADOW] = refOf(/** @type {any} */ (v)); return sref; }
    if (v === window) { var w = /** @type {Record<string, string>} */ ({}); w[WINDOW] = request.handle; return w; }
    if (seen.indexOf(v) !== -1) throw WdError('javascript error', 'the result refers to itself (a cyclic value)');
    seen.push(v);
    try {
      if (Array.isArray(v) || v instanceof NodeList || v instanceof HTMLCollection ||
          Object.prototype.toString.call(v) === '[object Arguments]') {
        return Array.prototype.map.call(v, function (x) { return fromPage(x, seen); });
      }
      if (typeof v.toJSON === 'function') return fromPage(v.toJSON(), seen);
      /** @type {Record<string, unknown>} */
      var o = {};
      Object.keys(v).forEach(function (k) { o[k] = fromPage(v[k], seen); });
      return o;
    } finally {
      seen.pop();
    }
  }
  /**
   * @param {Promise<unknown>} promise
   * @param {number | null | undefined} ms
   * @returns {Promise<unknown>}
   */
  function withTimeout(promise, ms) {
    if (ms === null || ms === undefined) return promise;
    return new Promise(function (resolve, reject) {
      var timer = setTimeout(function () {
        reject(WdError('script timeout', 'the script did not finish within ' + ms + ' ms'));
      }, ms);
      promise.then(function (v) { clearTimeout(timer); resolve(v); }, function (e) { clearTimeout(timer); reject(e); });
    });
  }

  // ---- what the element is ----
  var NOT_TEXT = ['checkbox', 'radio', 'button', 'submit', 'reset', 'image', 'file', 'color', 'range', 'hidden'];
  /**
   * @param {Element | null} el
   * @returns {el is TextField}
   */
  function isTextField(el) {
    return el instanceof HTMLTextAreaElement || (el instanceof HTMLInputElement && NOT_TEXT.indexOf(el.type) === -1);
  }
  /**
   * @param {Element} el
   * @returns {el is HTMLButtonElement | HTMLInputElement}
   */
  function isButton(el) {
    return el instanceof HTMLButtonElement ||
      (el instanceof HTMLInputElement && ['button', 'submit', 'reset', 'image'].indexOf(el.type) !== -1);
  }
  /**
   * @param {Element} el
   * @returns {el is HTMLInputElement}
   */
  function isToggle(el) { return el instanceof HTMLInputElement && (el.type === 'checkbox' || el.type === 'radio'); }
  /** @param {Element} el */
  function isLink(el) { return el instanceof HTMLAnchorElement && el.hasAttribute('href'); }
  /** @param {Element} n */
  function hasSize(n) { var r = n.getBoundingClientRect(); return r.width > 0 && r.height > 0; }
  /**
   * @param {Element} el
   * @returns {boolean}
   */
  function shown(el) {
    if (!el.isConnected) return false;
    if (el instanceof HTMLOptionElement || el instanceof HTMLOptGroupElement) {
      var select = el.closest('select');
      return select ? shown(select) : false;
    }
    if (el instanceof HTMLInputElement && el.type === 'hidden') return false;
    for (var n = /** @type {Element | null} */ (el); n; n = n.parentElement) {
      var style = getComputedStyle(n);
      if (style.display === 'none' || parseFloat(style.opacity) === 0) return false;
    }
    if (getComputedStyle(el).visibility !== 'visible') return false;
    return hasSize(el) || Array.prototype.some.call(el.querySelectorAll('*'), hasSize);
  }
  /** @param {HTMLElement} el */
  function renderedText(el) {
    var text = typeof el.innerText === 'string' ? el.innerText : (el.textContent || '');
    return text.replace(/\u00a0/g, ' ').trim();
  }
  var BOOLEAN_ATTRIBUTES = ['allowfullscreen', 'async', 'autofocus', 'autoplay', 'checked', 'controls', 'default',
    'defer', 'disabled', 'formnovalidate', 'hidden', 'inert', 'ismap', 'itemscope', 'loop', 'multiple', 'muted',
    'nomodule', 'novalidate', 'open', 'playsinline', 'readonly', 'required', 'reversed', 'selected'];

  // ---- editing ----
  /**
   * @param {TextField} el
   * @param {string} v
   */
  function setValue(el, v) {
    var proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    // Both prototypes have a value property with a setter.
    /** @type {(this: unknown, v: string) => void} */ (/** @type {PropertyDescriptor} */ (Object.getOwnPropertyDescriptor(proto, 'value')).set).call(el, v);
  }
  // A number field drops a value that is not yet a number ("1." on the way to "1.5"); what was
  // typed is kept aside so that the next key goes on from it.
  /** @param {TextField} el */
  function currentText(el) {
    var raw = store.raw.get(el);
    return raw !== undefined && el.value === '' ? raw : el.value;
  }
  /**
   * @param {TextField} el
   * @param {string} v
   * @param {number} caret
   */
  function writeText(el, v, caret) {
    setValue(el, v);
    if (el.value !== v) store.raw.set(el, v); else store.raw.delete(el);
    setCaret(el, caret);
  }
  /**
   * @param {TextField} el
   * @param {string} value
   * @returns {[number, number]}
   */
  function selectionOf(el, value) {
    try {
      if (typeof el.selectionStart === 'number') return [el.selectionStart, /** @type {number} */ (el.selectionEnd)];
    } catch (e) { /* fields without a selection (email, number) */ }
    return [value.length, value.length];
  }
  /**
   * @param {TextField} el
   * @param {number} p
   */
  function setCaret(el, p) { try { el.setSelectionRange(p, p); } catch (e) { /* no selection on this field */ } }
  /**
   * @param {string} type
   * @param {string} inputType
   * @param {string} [data]
   */
  function inputEvent(type, inputType, data) {
    return new InputEvent(type, { bubbles: true, cancelable: type === 'beforeinput', composed: true,
      inputType: inputType, data: data === undefined ? null : data });
  }
  /**
   * @param {HTMLElement} el
   * @param {string} text
   * @param {string} inputType
   */
  function insertText(el, text, inputType) {
    if (isTextField(el)) {
      if (el.readOnly || (el instanceof HTMLInputElement && text === '\n')) return;
      var value = currentText(el), sel = selectionOf(el, value);
      if (el.maxLength >= 0) {
        var room = el.maxLength - (value.length - (sel[1] - sel[0]));
        if (room <= 0) return;
        text = text.slice(0, room);
      }
      if (!el.dispatchEvent(inputEvent('beforeinput', inputType, text))) return;
      writeText(el, value.slice(0, sel[0]) + text + value.slice(sel[1]), sel[0] + text.length);
      el.dispatchEvent(inputEvent('input', inputType, text));
      store.edited.add(el);
    } else if (el.isContentEditable) {
      document.execCommand(text === '\n' ? 'insertLineBreak' : 'insertText', false, text);
    }
  }
  /**
   * @param {HTMLElement} el
   * @param {boolean} backward
   */
  function deleteText(el, backward) {
    if (isTextField(el)) {
      if (el.readOnly) return;
      var value = currentText(el), sel = selectionOf(el, value), start = sel[0], end = sel[1];
      if (start === end) {
        if (backward) {
          if (start === 0) return;
          start -= /[\udc00-\udfff]/.test(value.charAt(start - 1)) && start > 1 ? 2 : 1;
        } else {
          if (end >= value.length) return;
          end += /[\ud800-\udbff]/.test(value.charAt(end)) ? 2 : 1;
        }
      }
      var inputType = backward ? 'deleteContentBackward' : 'deleteContentForward';
      if (!el.dispatchEvent(inputEvent('beforeinput', inputType))) return;
      writeText(el, value.slice(0, start) + value.slice(end), start);
      el.dispatchEvent(inputEvent('input', inputType));
      store.edited.add(el);
    } else if (el.isContentEditable) {
      document.execCommand(backward ? 'delete' : 'forwardDelete', false);
    }
  }
  /**
   * @param {HTMLElement} el
   * @param {string} key  Home, End, ArrowLeft or ArrowRight
   */
  function moveCaret(el, key) {
    if (!isTextField(el)) return;
    var value = el.value, sel = selectionOf(el, value), p;
    if (key === 'Home') p = 0;
    else if (key === 'End') p = value.length;
    else if (key === 'ArrowLeft') p = sel[0] === sel[1] ? Math.max(0, sel[0] - 1) : sel[0];
    else p = sel[0] === sel[1] ? Math.min(value.length, sel[1] + 1) : sel[1];
    setCaret(el, p);
  }
  /** @param {HTMLElement} el */
  function selectAll(el) {
    if (isTextField(el)) { try { el.select(); } catch (e) { /* no selection */ } }
    else document.execCommand('selectAll', false);
  }

  // ---- focus ----
  // A field that was typed into reports `change` when the focus leaves it, as after real typing.
  /** @param {Element | null} el */
  function leave(el) {
    if (el && store.edited.has(el)) {
      store.edited.delete(el);
      el.dispatchEvent(new Event('change', { bubbles: true }));
    }
  }
  /** @param {HTMLElement} n */
  function isFocusable(n) {
    if (n.matches(':disabled')) return false;
    return n.tabIndex >= 0 || n.hasAttribute('tabindex') || n.isContentEditable;
  }
  /** @param {Element} target */
  function focusFromClick(target) {
    var n = /** @type {HTMLElement | null} */ (target);
    while (n && n.nodeType === 1 && !isFocusable(n)) n = n.parentElement;
    var active = document.activeElement;
    if (n && n.nodeType === 1) {
      if (active !== n) { leave(active); n.focus({ preventScroll: true }); }
    } else if (active && active !== document.body) {
      leave(active);
      /** @type {HTMLElement} */ (active).blur();
    }
  }
  /**
   * @param {HTMLElement} from
   * @param {boolean} backward
   */
  function moveFocus(from, backward) {
    /** @type {HTMLElement[]} */
    var candidates = Array.prototype.filter.call(
      document.querySelectorAll('a[href], area[href], button, input, select, textarea, iframe, summary, [tabindex], [contenteditable]'),
      function (/** @type {HTMLElement} */ n) {
        return n.tabIndex >= 0 && !n.matches(':disabled') && !(n instanceof HTMLInputElement && n.type === 'hidden') &&
          n.getClientRects().length > 0 && getComputedStyle(n).visibility === 'visible';
      });
    var order = candidates.filter(function (n) { return n.tabIndex > 0; })
      .sort(function (a, b) { return a.tabIndex - b.tabIndex; })
      .concat(candidates.filter(function (n) { return n.tabIndex === 0; }));
    if (!order.length) return;
    var i = order.indexOf(from);
    var next = i === -1 ? order[backward ? order.length - 1 : 0] : order[(i + (backward ? order.length - 1 : 1)) % order.length];
    leave(from);
    next.focus();
    if (isTextField(next)) { try { next.select(); } catch (e) { /* no selection */ } }
  }
  /** @param {TextField} el */
  function implicitSubmit(el) {
    var form = el.form;
    if (!form) return;
    /** @type {HTMLButtonElement | HTMLInputElement | undefined} */
    var submitter = Array.prototype.find.call(form.elements, function (/** @type {Element} */ n) {
      return (n instanceof HTMLButtonElement && n.type === 'submit') ||
        (n instanceof HTMLInputElement && (n.type === 'submit' || n.type === 'image'));
    });
    if (submitter) {
      if (!submitter.matches(':disabled')) submitter.click();
      return;
    }
    var blocking = Array.prototype.filter.call(form.elements, function (/** @type {Element} */ n) {
      return isTextField(n) && !(n instanceof HTMLTextAreaElement);
    });
    if (blocking.length <= 1) {
      if (typeof form.requestSubmit === 'function') form.requestSubmit(); else form.submit();
    }
  }

  // ---- keys ----
  // The W3C key table for the private-use characters that stand for keys:
  // [key, code, keyCode, location, modifier, text].
  /** @type {Record<string, KeyRow>} */
  var SPECIAL = {
    '\uE000': ['Unidentified', '', 0], '\uE001': ['Cancel', '', 3], '\uE002': ['Help', 'Help', 6],
    '\uE003': ['Backspace', 'Backspace', 8], '\uE004': ['Tab', 'Tab', 9], '\uE005': ['Clear', '', 12],
    '\uE006': ['Enter', 'Enter', 13], '\uE007': ['Enter', 'NumpadEnter', 13, 3],
    '\uE008': ['Shift', 'ShiftLeft', 16, 1, 'shiftKey'], '\uE009': ['Control', 'ControlLeft', 17, 1, 'ctrlKey'],
    '\uE00A': ['Alt', 'AltLeft', 18, 1, 'altKey'], '\uE00B': ['Pause', 'Pause', 19],
    '\uE00C': ['Escape', 'Escape', 27], '\uE00D': [' ', 'Space', 32, 0, null, ' '],
    '\uE00E': ['PageUp', 'PageUp', 33], '\uE00F': ['PageDown', 'PageDown', 34], '\uE010': ['End', 'End', 35],
    '\uE011': ['Home', 'Home', 36], '\uE012': ['ArrowLeft', 'ArrowLeft', 37], '\uE013': ['ArrowUp', 'ArrowUp', 38],
    '\uE014': ['ArrowRight', 'ArrowRight', 39], '\uE015': ['ArrowDown', 'ArrowDown', 40],
    '\uE016': ['Insert', 'Insert', 45], '\uE017': ['Delete', 'Delete', 46],
    '\uE018': [';', 'Semicolon', 186, 0, null, ';'], '\uE019': ['=', 'Equal', 187, 0, null, '='],
    '\uE024': ['*', 'NumpadMultiply', 106, 3, null, '*'], '\uE025': ['+', 'NumpadAdd', 107, 3, null, '+'],
    '\uE026': [',', 'NumpadComma', 108, 3, null, ','], '\uE027': ['-', 'NumpadSubtract', 109, 3, null, '-'],
    '\uE028': ['.', 'NumpadDecimal', 110, 3, null, '.'], '\uE029': ['/', 'NumpadDivide', 111, 3, null, '/'],
    '\uE03D': ['Meta', 'MetaLeft', 91, 1, 'metaKey'],
    '\uE050': ['Shift', 'ShiftRight', 16, 2, 'shiftKey'], '\uE051': ['Control', 'ControlRight', 17, 2, 'ctrlKey'],
    '\uE052': ['Alt', 'AltRight', 18, 2, 'altKey'], '\uE053': ['Meta', 'MetaRight', 91, 2, 'metaKey']
  };
  for (var d = 0; d < 10; d++) SPECIAL[String.fromCharCode(0xE01A + d)] = [String(d), 'Numpad' + d, 96 + d, 3, null, String(d)];
  for (var f = 1; f <= 12; f++) SPECIAL[String.fromCharCode(0xE030 + f)] = ['F' + f, 'F' + f, 111 + f];

  /**
   * @param {string} ch
   * @returns {Key}
   */
  function keyFor(ch) {
    if (ch === '\n') ch = '\uE006';
    var s = SPECIAL[ch];
    if (s) return { key: s[0], code: s[1], keyCode: s[2], location: s[3] || 0, modifier: s[4] || null, text: s[5] || '' };
    var code = '', keyCode = 0, upper = ch.toUpperCase();
    if (/^[a-zA-Z]$/.test(ch)) { code = 'Key' + upper; keyCode = upper.charCodeAt(0); }
    else if (/^[0-9]$/.test(ch)) { code = 'Digit' + ch; keyCode = ch.charCodeAt(0); }
    return { key: ch, code: code, keyCode: keyCode, location: 0, modifier: null, text: ch };
  }
  /**
   * @param {string} type
   * @param {Key} k
   * @param {Modifiers} mods
   */
  function fireKey(type, k, mods) {
    var target = document.activeElement || document.body;
    var event = new KeyboardEvent(type, { key: k.key, code: k.code, location: k.location, bubbles: true, cancelable: true,
      composed: true, view: window, repeat: false, shiftKey: mods.shiftKey, ctrlKey: mods.ctrlKey, altKey: mods.altKey,
      metaKey: mods.metaKey });
    var charCode = type === 'keypress' ? (k.text ? k.text.codePointAt(0) : 13) : 0;
    var keyCode = type === 'keypress' ? charCode : k.keyCode;
    try {
      Object.defineProperties(event, {
        keyCode: { get: function () { return keyCode; } },
        which: { get: function () { return keyCode; } },
        charCode: { get: function () { return charCode; } }
      });
    } catch (e) { /* the legacy codes stay 0 */ }
    return target.dispatchEvent(event);
  }
  /**
   * What the key does where the focus is, once its keydown (and keypress) went through.
   * @param {Key} k
   * @param {Modifiers} mods
   * @param {boolean} plain  no Control, Meta or Alt held
   */
  function act(k, mods, plain) {
    var el = /** @type {HTMLElement} */ (document.activeElement || document.body);
    if (k.text && !plain) {
      if ((mods.ctrlKey || mods.metaKey) && k.text.toLowerCase() === 'a') selectAll(el);
      return;
    }
    switch (k.key) {
      case 'Enter':
        if (el instanceof HTMLTextAreaElement || el.isContentEditable) insertText(el, '\n', 'insertLineBreak');
        else if (isButton(el) || isLink(el)) el.click();
        else if (isTextField(el)) implicitSubmit(el);
        return;
      case 'Tab': moveFocus(el, mods.shiftKey); return;
      case 'Backspace': deleteText(el, true); return;
      case 'Delete': deleteText(el, false); return;
      case 'ArrowLeft': case 'ArrowRight': case 'Home': case 'End': moveCaret(el, k.key); return;
      case ' ':
        if (isButton(el) || isToggle(el)) { el.click(); return; }
        break;
    }
    if (k.text) insertText(el, k.text, 'insertText');
  }
  /** @param {Modifiers} mods */
  function releaseAll(mods) {
    /** @type {[ModifierName, string][]} */ ([['shiftKey', '\uE008'], ['ctrlKey', '\uE009'], ['altKey', '\uE00A'], ['metaKey', '\uE03D']]).forEach(function (m) {
      if (!mods[m[0]]) return;
      mods[m[0]] = false;
      fireKey('keyup', keyFor(m[1]), mods);
    });
  }
  /**
   * @param {string} ch
   * @param {Modifiers} mods
   */
  function typeKey(ch, mods) {
    if (ch === '\uE000') { releaseAll(mods); return; }
    var k = keyFor(ch);
    if (k.modifier) {
      var down = !mods[k.modifier];
      mods[k.modifier] = down;
      fireKey(down ? 'keydown' : 'keyup', k, mods);
      return;
    }
    if (mods.shiftKey && k.text && k.text.toUpperCase() !== k.text) {
      k = Object.assign({}, k, { key: k.text.toUpperCase(), text: k.text.toUpperCase() });
    }
    var plain = !mods.ctrlKey && !mods.metaKey && !mods.altKey;
    var proceed = fireKey('keydown', k, mods);
    if (proceed && plain && (k.text || k.key === 'Enter')) proceed = fireKey('keypress', k, mods);
    if (proceed) act(k, mods, plain);
    fireKey('keyup', k, mods);
  }

  // ---- pointer ----
  /**
   * @param {Element} target
   * @param {number} x
   * @param {number} y
   */
  function pointerClick(target, x, y) {
    var mouse = { bubbles: true, cancelable: true, composed: true, view: window, clientX: x, clientY: y,
      screenX: x + (window.screenX || 0), screenY: y + (window.screenY || 0), button: 0, detail: 1 };
    /** @param {MouseEventInit} extra */
    function with_(extra) { return Object.assign({}, mouse, extra); }
    /**
     * @param {string} type
     * @param {PointerEventInit} extra
     */
    function pointer(type, extra) {
      var init = Object.assign({ pointerId: 1, pointerType: 'mouse', isPrimary: true, width: 1, height: 1 }, mouse, extra);
      return typeof PointerEvent === 'function' ? new PointerEvent(type, init) : new MouseEvent(type, init);
    }
    target.dispatchEvent(pointer('pointerover', { buttons: 0 }));
    target.dispatchEvent(new MouseEvent('mouseover', with_({ buttons: 0 })));
    target.dispatchEvent(pointer('pointermove', { buttons: 0 }));
    target.dispatchEvent(new MouseEvent('mousemove', with_({ buttons: 0 })));
    var pointerDown = target.dispatchEvent(pointer('pointerdown', { buttons: 1, pressure: 0.5 }));
    var mouseDown = pointerDown && target.dispatchEvent(new MouseEvent('mousedown', with_({ buttons: 1 })));
    if (mouseDown) focusFromClick(target);
    target.dispatchEvent(pointer('pointerup', { buttons: 0, pressure: 0 }));
    if (pointerDown) target.dispatchEvent(new MouseEvent('mouseup', with_({ buttons: 0 })));
    target.dispatchEvent(new MouseEvent('click', with_({ buttons: 0 })));
  }
  /** @param {HTMLOptionElement} option */
  function chooseOption(option) {
    var select = option.closest('select');
    if (!select) throw WdError('element not interactable', 'the option is not inside a list box');
    if (option.disabled || select.matches(':disabled')) return null;
    if (document.activeElement !== select) { leave(document.activeElement); select.focus(); }
    var before = option.selected;
    option.selected = select.multiple ? !option.selected : true;
    option.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, composed: true, view: window }));
    if (option.selected !== before) {
      select.dispatchEvent(new Event('input', { bubbles: true, composed: true }));
      select.dispatchEvent(new Event('change', { bubbles: true }));
    }
    return null;
  }

  // Inputs that are editable but hold no text to empty: clearing runs their reset (a range goes
  // back to its default value, a file input drops its files, a colour to its default).
  var RESETTABLE = ['range', 'file', 'color'];
  /**
   * @param {Element} el
   * @returns {el is HTMLInputElement}
   */
  function isResettable(el) { return el instanceof HTMLInputElement && RESETTABLE.indexOf(el.type) !== -1; }
  /** @param {HTMLInputElement} el */
  function resetInput(el) {
    if (el.matches(':disabled') || el.readOnly) {
      throw WdError('invalid element state', describe(el) + ' is disabled or read-only and cannot be cleared');
    }
    var empty = el.type === 'file' ? !el.files || el.files.length === 0 : false;
    if (empty) return null;
    if (document.activeElement !== el) { leave(document.activeElement); el.focus(); }
    var before = el.value;
    if (el.type === 'file') {
      el.value = '';
    } else {
      // The reset algorithm: the value content attribute, sanitised by the input's type.
      el.value = el.defaultValue;
    }
    if (el.value !== before || el.type === 'file') {
      el.dispatchEvent(new Event('input', { bubbles: true, composed: true }));
      el.dispatchEvent(new Event('change', { bubbles: true }));
    }
    el.blur();
    return null;
  }

  // ---- the operations ----
  var ops = {
    execute: function () {
      var args = toPage(request.args || []);
      return withTimeout(new Promise(function (resolve) { resolve(/** @type {Function} */ (user).apply(window, args)); }), request.timeout);
    },
    executeAsync: function () {
      var args = toPage(request.args || []);
      return withTimeout(new Promise(function (resolve, reject) {
        args.push(resolve);
        var result = /** @type {Function} */ (user).apply(window, args);
        if (result && typeof result.then === 'function') result.then(resolve, reject);
      }), request.timeout);
    },
    find: function () {
      var fromShadow = /** @type {any} */ (request).fromShadow;
      /** @type {Document | Element | ShadowRoot} */
      var root = fromShadow ? shadowOf(fromShadow)
        : request.from === undefined || request.from === null ? document : elementOf(request.from);
      var using = request.using, value = request.value, found;
      if (using === 'css selector') {
        try { found = root.querySelectorAll(value); }
        catch (e) { throw WdError('invalid selector', 'the CSS selector `' + value + '` is not valid'); }
      } else if (using === 'tag name') {
        found = root instanceof ShadowRoot ? root.querySelectorAll(CSS.escape(value)) : root.getElementsByTagName(value);
      } else if (using === 'link text' || using === 'partial link text') {
        found = Array.prototype.filter.call(root.querySelectorAll('a'), function (a) {
          var text = renderedText(a);
          return using === 'link text' ? text === value : text.indexOf(value) !== -1;
        });
      } else if (using === 'xpath') {
        var result;
        try { result = document.evaluate(value, root, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null); }
        catch (e) { throw WdError('invalid selector', 'the XPath expression `' + value + '` is not valid or selects no nodes'); }
        found = [];
        for (var i = 0; i < result.snapshotLength; i++) {
          var node = result.snapshotItem(i);
          if (!(node instanceof Element)) throw WdError('invalid selector', 'the XPath expression `' + value + '` selects something other than elements');
          found.push(node);
        }
      } else {
        throw WdError('invalid argument', 'unknown location strategy `' + using + '`');
      }
      found = Array.prototype.slice.call(found);
      return request.many ? found : found.slice(0, 1);
    },
    setFiles: function () {
      var el = elementOf(request.id);
      if (!(el instanceof HTMLInputElement) || el.type !== 'file') throw WdError('element not interactable', describe(el) + ' is not a file input');
      if (el.matches(':disabled')) throw WdError('element not interactable', describe(el) + ' is disabled');
      var chosen = new DataTransfer();
      /** @type {{ name: string, data: string }[]} */ (/** @type {any} */ (request).files).forEach(function (f) {
        var raw = atob(f.data), bytes = new Uint8Array(raw.length);
        for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
        chosen.items.add(new File([bytes], f.name));
      });
      // Files added to what the input has when it takes more than one, as a person's choosing does.
      if (el.multiple && el.files) Array.prototype.forEach.call(el.files, function (/** @type {File} */ f) { chosen.items.add(f); });
      el.files = chosen.files;
      el.dispatchEvent(new Event('input', { bubbles: true, composed: true }));
      el.dispatchEvent(new Event('change', { bubbles: true }));
      return null;
    },
    computedRole: function () {
      var el = elementOf(request.id);
      return /** @type {Accessibility} */ (accessibility).getRole(el) || 'none';
    },
    computedLabel: function () { return /** @type {Accessibility} */ (accessibility).computeAccessibleName(elementOf(request.id)); },
    shadowRoot: function () {
      var root = elementOf(request.id).shadowRoot;
      if (!root) throw WdError('no such shadow root', 'the element has no open shadow root');
      return root;
    },
    text: function () { var el = elementOf(request.id); return shown(el) ? renderedText(el) : ''; },
    attribute: function () {
      var el = elementOf(request.id), name = String(request.name);
      if (BOOLEAN_ATTRIBUTES.indexOf(name.toLowerCase()) !== -1) return el.hasAttribute(name) ? 'true' : null;
      return el.getAttribute(name);
    },
    property: function () { var v = /** @type {any} */ (elementOf(request.id))[request.name]; return v === undefined ? null : v; },
    css: function () { return getComputedStyle(elementOf(request.id)).getPropertyValue(request.name); },
    name: function () { return elementOf(request.id).tagName.toLowerCase(); },
    rect: function () {
      var r = elementOf(request.id).getBoundingClientRect();
      return { x: r.x + window.scrollX, y: r.y + window.scrollY, width: r.width, height: r.height };
    },
    enabled: function () { return !elementOf(request.id).matches(':disabled'); },
    selected: function () {
      var el = elementOf(request.id);
      if (el instanceof HTMLOptionElement) return el.selected;
      return isToggle(el) ? el.checked : false;
    },
    displayed: function () { return shown(elementOf(request.id)); },
    active: function () {
      var el = document.activeElement;
      if (!el) throw WdError('no such element', 'no element has the focus');
      return el;
    },
    source: function () { return new XMLSerializer().serializeToString(document); },
    frame: function () {
      var step = /** @type {any} */ (request).step;
      if (typeof step === 'number') {
        if (step >= window.frames.length) throw WdError('no such frame', 'this page has no frame ' + step);
        return null;
      }
      var el = elementOf(step);
      if (!(el instanceof HTMLIFrameElement) && el.tagName !== 'FRAME') throw WdError('no such frame', describe(el) + ' is not a frame');
      return null;
    },
    inViewCentre: function () {
      var el = elementOf(request.id);
      var rects = el.getClientRects();
      var r = rects.length ? rects[0] : null;
      var left = r ? Math.max(0, Math.min(r.left, r.right)) : 0, right = r ? Math.min(window.innerWidth, Math.max(r.left, r.right)) : 0;
      var top = r ? Math.max(0, Math.min(r.top, r.bottom)) : 0, bottom = r ? Math.min(window.innerHeight, Math.max(r.top, r.bottom)) : 0;
      if (!r || right <= left || bottom <= top) throw WdError('move target out of bounds', describe(el) + ' is not in view');
      return { x: Math.floor((left + right) / 2), y: Math.floor((top + bottom) / 2) };
    },
    visibleRect: function () {
      var el = elementOf(request.id);
      el.scrollIntoView({ block: 'center', inline: 'center' });
      var r = el.getBoundingClientRect();
      var x = Math.max(0, r.left), y = Math.max(0, r.top);
      var right = Math.min(window.innerWidth, r.right), bottom = Math.min(window.innerHeight, r.bottom);
      if (right <= x || bottom <= y) throw WdError('element not interactable', describe(el) + ' has no visible area');
      return { x: x, y: y, width: right - x, height: bottom - y };
    },
    click: function () {
      var el = elementOf(request.id);
      if (el instanceof HTMLInputElement && el.type === 'file') throw WdError('invalid argument', 'a file input cannot be clicked through this server');
      if (el instanceof HTMLOptionElement) return chooseOption(el);
      el.scrollIntoView({ block: 'end', inline: 'nearest' });
      var rects = el.getClientRects();
      if (!rects.length) throw WdError('element not interactable', describe(el) + ' is not shown and cannot be clicked');
      var r = rects[0];
      var left = Math.max(0, Math.min(r.left, r.right)), right = Math.min(window.innerWidth, Math.max(r.left, r.right));
      var top = Math.max(0, Math.min(r.top, r.bottom)), bottom = Math.min(window.innerHeight, Math.max(r.top, r.bottom));
      var x = Math.floor((left + right) / 2), y = Math.floor((top + bottom) / 2);
      if (right < left || bottom < top || x >= window.innerWidth || y >= window.innerHeight) {
        throw WdError('element not interactable', describe(el) + ' lies outside the window and cannot be clicked');
      }
      var hit = document.elementFromPoint(x, y);
      if (!hit || (hit !== el && !el.contains(hit))) {
        throw WdError('element click intercepted', describe(el) + ' is not clickable at point (' + x + ', ' + y + '): ' +
          describe(hit) + ' would receive the click');
      }
      pointerClick(hit, x, y);
      return null;
    },
    clear: function () {
      var el = elementOf(request.id), field = isTextField(el);
      if (isResettable(el)) return resetInput(el);
      if (!field && !el.isContentEditable) {
        throw WdError('invalid element state', describe(el) + ' is neither a text field nor editable content and cannot be cleared');
      }
      if (el.matches(':disabled') || (field && /** @type {TextField} */ (el).readOnly)) {
        throw WdError('invalid element state', describe(el) + ' is disabled or read-only and cannot be cleared');
      }
      el.scrollIntoView({ block: 'end', inline: 'nearest' });
      if (!el.getClientRects().length) throw WdError('element not interactable', describe(el) + ' is not shown and cannot be cleared');
      if (document.activeElement !== el) { leave(document.activeElement); el.focus(); }
      if (field) {
        if (currentText(/** @type {TextField} */ (el)) !== '') {
          writeText(/** @type {TextField} */ (el), '', 0);
          el.dispatchEvent(inputEvent('input', 'deleteContent'));
          el.dispatchEvent(new Event('change', { bubbles: true }));
        }
      } else if (el.innerHTML !== '') {
        el.innerHTML = '';
        el.dispatchEvent(inputEvent('input', 'deleteContent'));
      }
      store.edited.delete(el);
      el.blur();
      return null;
    },
    sendKeys: function () {
      var el = elementOf(request.id);
      // The host reads the files the keys name and gives them with setFiles.
      if (el instanceof HTMLInputElement && el.type === 'file') throw WdError('file input', el.multiple ? 'multiple' : 'one');
      if (el.matches(':disabled')) throw WdError('element not interactable', describe(el) + ' is disabled');
      var active = document.activeElement;
      if (active !== el && !(el.isContentEditable && el.contains(active))) {
        leave(active);
        el.focus();
        if (document.activeElement !== el) throw WdError('element not interactable', describe(el) + ' cannot take the keyboard focus');
        if (isTextField(el)) {
          setCaret(el, el.value.length);
        } else if (el.isContentEditable) {
          var range = document.createRange();
          range.selectNodeContents(el);
          range.collapse(false);
          var selection = /** @type {Selection} */ (window.getSelection());
          selection.removeAllRanges();
          selection.addRange(range);
        }
      }
      var mods = { shiftKey: false, ctrlKey: false, altKey: false, metaKey: false };
      for (var ch of String(request.text)) typeKey(ch, mods);
      releaseAll(mods);
      return null;
    }
  };

  /** @param {any} e  what was thrown */
  function errorOf(e) {
    if (e && e.wdError) return { error: e.wdError, message: e.message, unknownReference: e.unknownReference };
    var message;
    if (e instanceof Error) message = (e.name ? e.name + ': ' : '') + e.message;
    else if (typeof e === 'string') message = e;
    else { try { message = JSON.stringify(e); } catch (x) { message = String(e); } }
    return { error: 'javascript error', message: message, stacktrace: e && e.stack ? String(e.stack) : '' };
  }

  var op = /** @type {Record<string, () => unknown>} */ (ops)[request.op];
  if (!op) return JSON.stringify({ error: 'unknown command', message: 'the page has no operation `' + request.op + '`' });
  try {
    var value = await op();
    return JSON.stringify({ value: fromPage(value, []) });
  } catch (e) {
    return JSON.stringify(errorOf(e));
  }
})
