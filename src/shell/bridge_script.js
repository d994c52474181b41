// @ts-check
// The page half of the bridge: gives every top-level page its `window.__host` (invocations and
// host events) and `window.__hostPost` (one-way messages to a named handler of the host). The
// shell puts the names of its two message handlers, the token prompt and the piece request in
// place of the quoted markers (bridge_script.cc).
//
// Invocations go through the message handler with a reply; errors come back as Error objects,
// which are turned into the plain one-line text that callers expect. A message travels as its
// JSON text (byte members of the arguments beside it, see splitBytes) and an answer comes back as
// JSON text: one string is handed between the processes at a fraction of the cost of a tree of
// values, and the host reads and writes JSON anyway. Host events arrive through __dispatch,
// called by the shell. Texts are sent well-formed: a lone half of a surrogate pair (half an
// emoji, as a cut or a broken paste leaves it) becomes U+FFFD, so the host can always decode the
// message. The page's own functions are taken before any of its scripts can replace them.
//
// The types below are for the type check (tsconfig.page-scripts.json) and are only comments to the
// page; the window's side is in bridge_script_window.d.ts.

/**
 * An invocation as the host reads it.
 * @typedef {object} Invocation
 * @property {string} token  the view's token, asked for through the prompt
 * @property {string} name
 * @property {number} [inFlight]  how many others of its service were unanswered when it was sent
 * @property {unknown} [args]
 * @property {number[]} [bytes]  the bytes given in place of arguments
 */
/**
 * An answer the host holds back and gives a piece at a time.
 * @typedef {object} ParkedAnswer
 * @property {string} __sanveloraAnswer  its name, for asking for its pieces
 * @property {number} pieces
 * @property {boolean} [lists]  whether each piece is a list of the answer's elements
 */
/**
 * An answer read a part at a time: next() resolves with the next part, then with null.
 * @typedef {object} PartReader
 * @property {() => Promise<any>} next
 * @property {() => void} cancel
 */

(function () {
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
  /** @type {Map<number, { event: string, handler: (payload: unknown) => void }>} */
  var listeners = new Map();
  var nextListener = 1;
  // Calls posted and not yet answered, by service (the name up to its first dot). A message says
  // how many others of its service were under way when it was sent, so that the host does not hold
  // its main loop for one statement while more are queued behind it; a long wait elsewhere (a
  // sign-in in the browser, a dialog) does not count.
  /** @type {Map<string, number>} */
  var unanswered = new Map();
  /** @param {string} name */
  function serviceOf(name) { var dot = name.indexOf('.'); return dot < 0 ? name : name.slice(0, dot); }
  /**
   * @param {any} error  what was thrown or rejected with
   * @returns {string}
   */
  function text(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return String(error);
  }
  // The value with every text in it (member names too) well-formed; unchanged parts are shared.
  /**
   * @param {any} value
   * @returns {any}
   */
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
        if (!copy) { copy = /** @type {Record<string, unknown>} */ ({}); for (var j = 0; j < k; j++) copy[names[j]] = value[names[j]]; }
      }
      if (copy) copy[fixedName] = member;
    }
    return copy || value;
  }
  /**
   * @param {ArrayBuffer | ArrayBufferView} value
   * @returns {number[]}
   */
  function bytesOf(value) {
    var view = value instanceof ArrayBuffer ? new Uint8Array(value)
      : new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return Array.prototype.slice.call(/** @type {ArrayLike<number>} */ (view));
  }
  /**
   * @param {unknown} value
   * @returns {value is ArrayBuffer | ArrayBufferView}
   */
  function isBytes(value) { return value instanceof ArrayBuffer || ArrayBuffer.isView(value); }
  // The bytes as a text of one character per byte: a message carries a typed array as an empty
  // object, but a text whole and at a fraction of the cost of a list of numbers.
  /** @param {ArrayBuffer | ArrayBufferView} value */
  function byteText(value) {
    var view = value instanceof ArrayBuffer ? new Uint8Array(value)
      : new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    var parts = [];
    // apply takes the typed array itself as the list of character codes.
    for (var i = 0; i < view.length; i += 0x8000) parts.push(fromCharCode.apply(null, /** @type {any} */ (view.subarray(i, i + 0x8000))));
    return parts.join('');
  }
  // The arguments' top-level byte members go beside the message's text, each as its byteText.
  /**
   * @param {any} args
   * @returns {{ rest: Record<string, unknown>, bytes: Record<string, string> } | null}
   */
  function splitBytes(args) {
    if (args === null || typeof args !== 'object' || isArray(args)) return null;
    var names = keys(args), bytes = /** @type {Record<string, string> | null} */ (null), rest = /** @type {Record<string, unknown>} */ ({});
    for (var i = 0; i < names.length; i++) {
      var value = args[names[i]];
      if (isBytes(value)) { bytes = bytes || {}; bytes[wellFormed(names[i])] = byteText(value); }
      else rest[names[i]] = value;
    }
    return bytes && { rest: rest, bytes: bytes };
  }
  // Raw replies arrive as base64 (see the shell's reply path).
  /** @param {string} base64 */
  function bufferOf(base64) {
    var decoded = atob(base64);
    var bytes = new Uint8Array(decoded.length);
    for (var i = 0; i < decoded.length; i++) bytes[i] = decoded.charCodeAt(i);
    return bytes.buffer;
  }
  // A long answer waits in the host and is read a piece at a time, each piece asked for as the one
  // before it is taken; the pieces of a list are lists, whose elements are the answer's in order.
  /**
   * @param {string} name
   * @param {number} i
   */
  function askPiece(name, i) {
    var asked = Promise.resolve(post(stringify({ token: token, name: '@PIECE@', args: { answer: name, piece: i } })));
    asked.catch(function () { return undefined; });  // handled where it is taken
    return asked;
  }
  // The parts of a parked answer in order, then null: each piece's list when its pieces are lists,
  // else the whole value once.
  /**
   * @param {ParkedAnswer} parked
   * @returns {PartReader}
   */
  function parkedParts(parked) {
    var name = parked.__sanveloraAnswer, count = parked.pieces, lists = parked.lists === true;
    var at = 0, asked = askPiece(name, 0);
    /**
     * @param {string[]} texts
     * @returns {Promise<any>}
     */
    function all(texts) {
      return asked.then(function (piece) {
        texts.push(piece);
        if (++at >= count) return parse(texts.join(''));
        asked = askPiece(name, at);
        return all(texts);
      });
    }
    return {
      next: function () {
        if (at >= count) return Promise.resolve(null);
        if (!lists) return all([]);
        return asked.then(function (piece) {
          if (++at < count) asked = askPiece(name, at);
          return parse(piece);
        });
      },
      cancel: function () {
        if (at >= count) return;
        at = count;
        try { Promise.resolve(post(stringify({ token: token, name: '@PIECE@', args: { answer: name, drop: true } }))).catch(function () { return undefined; }); } catch (e) { /* the page is going */ }
      }
    };
  }
  // The reader of an answer: a parked one's parts, anything else once (and then no longer held).
  /**
   * @param {any} value
   * @returns {PartReader}
   */
  function partsOf(value) {
    if (value && typeof value === 'object' && typeof value.__sanveloraAnswer === 'string') return parkedParts(value);
    var given = false;
    return {
      next: function () {
        var part = given ? null : value;
        given = true;
        value = null;
        return Promise.resolve(part);
      },
      cancel: function () { given = true; value = null; }
    };
  }
  /**
   * @param {PartReader} parts
   * @param {unknown[]} list
   * @returns {Promise<unknown[]>}
   */
  function readAll(parts, list) {
    return parts.next().then(function (part) {
      if (part === null) return list;
      for (var k = 0; k < part.length; k++) list.push(part[k]);
      return readAll(parts, list);
    });
  }
  // A parked answer read whole: a list's parts joined, anything else as it comes.
  /** @param {ParkedAnswer} parked */
  function wholeOf(parked) {
    var parts = parkedParts(parked);
    return (parked.lists === true ? readAll(parts, []) : parts.next()).catch(failText);
  }
  /**
   * @param {unknown} error
   * @returns {never}
   */
  function failText(error) { throw text(error); }
  // Posts an invocation; resolves with its decoded answer (a parked one whole), or with the
  // reader of its parts when `inParts`.
  /**
   * @param {unknown} name
   * @param {unknown} args
   * @param {boolean} inParts
   * @returns {Promise<any>}
   */
  function send(name, args, inParts) {
    // The token was found to be a text when the script started.
    /** @type {Invocation} */
    var message = { token: /** @type {string} */ (token), name: wellFormed(String(name)) };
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
    function answered() { unanswered.set(service, /** @type {number} */ (unanswered.get(service)) - 1); }
    return Promise.resolve(sent).then(function (reply) {
      answered();
      var value = typeof reply === 'string' ? parse(reply) : reply;
      if (value === undefined) value = null;
      if (value && typeof value === 'object' && typeof value.__sanveloraBytes === 'string') value = bufferOf(value.__sanveloraBytes);
      if (inParts) return partsOf(value);
      if (value && typeof value === 'object' && typeof value.__sanveloraAnswer === 'string') return wholeOf(value);
      return value;
    },
      function (error) { answered(); throw text(error); });
  }
  var host = {
    /**
     * @param {string} name
     * @param {unknown} [args]
     */
    invoke: function (name, args) { return send(name, args, false); },
    // For an answer that is a list: its elements in consecutive lists, each read when asked for
    // (next() resolves with null after the last), so that a long answer is never whole in the page;
    // cancel() lets go of what is left. Another answer comes as one part.
    /**
     * @param {string} name
     * @param {unknown} [args]
     * @returns {PartReader}
     */
    invokeInParts: function (name, args) {
      var reader = send(name, args, true);
      reader.catch(function () { return undefined; });  // rejected to next()
      var cancelled = false;
      return {
        next: function () {
          return reader.then(function (/** @type {PartReader} */ parts) { return cancelled ? null : parts.next(); }).catch(failText);
        },
        cancel: function () {
          cancelled = true;
          reader.then(function (/** @type {PartReader} */ parts) { parts.cancel(); }, function () { return undefined; });
        }
      };
    },
    // One step of a download the host writes from the page's pieces, each text sent as it is:
    // {begin: name}, then {download, append: true} or {download, at} with the piece's text, or
    // {download, rows: {db, query, values, depth}} for rows the host reads and writes itself, then
    // {download, finish: name} or {download, abort: true}. Resolves with the host's answer.
    /**
     * @param {unknown} args
     * @param {string} [piece]
     * @returns {Promise<any>}
     */
    downloadPiece: function (args, piece) {
      var json = stringify({ token: token, name: '@DOWNLOAD@', args: wellFormed(args) });
      var sent;
      try {
        sent = post(typeof piece === 'string' ? { json: json, text: wellFormed(piece) } : json);
      } catch (e) { return Promise.reject(text(e)); }
      return Promise.resolve(sent).then(function (reply) { return typeof reply === 'string' ? parse(reply) : reply; }, failText);
    },
    /**
     * @param {unknown} event
     * @param {(payload: unknown) => void} handler
     */
    addListener: function (event, handler) {
      var id = nextListener++;
      listeners.set(id, { event: String(event), handler: handler });
      return id;
    },
    /** @param {number} id */
    removeListener: function (id) { listeners.delete(id); },
    /**
     * @param {string} event
     * @param {unknown} payload
     */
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
      /**
       * @param {unknown} handler
       * @param {unknown} message
       */
      value: function (handler, message) {
        // Defined only when there is a one-way handler.
        try { /** @type {(message: unknown) => void} */ (postOneWay)({ token: token, handler: String(handler), message: wellFormed(message) }); } catch (e) { /* dropped */ }
      }
    });
  }
})();
