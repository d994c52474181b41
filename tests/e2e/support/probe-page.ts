// A small panel of test controls put into the running page, above the application's own content,
// for the WebDriver tests: a button that records the events it gets, an input whose value is
// tracked the way React tracks it, a form, a red square for screenshots, a hidden element and a
// covered button.
import type { WebDriver } from 'selenium-webdriver';

export interface ProbeState {
  events: string[];
  clicks: number;
  /** The values that the React-like tracker saw change, in order. */
  changes: string[];
  changeEvents: number;
  submits: number;
  keys: string[];
}

export async function installProbe(driver: WebDriver): Promise<void> {
  await driver.executeScript(`
    document.getElementById('probe')?.remove();
    const state = { events: [], clicks: 0, changes: [], changeEvents: 0, submits: 0, keys: [] };
    window.__probe = state;
    const panel = document.createElement('div');
    panel.id = 'probe';
    panel.style.cssText = 'position:fixed;left:0;top:0;z-index:2147483646;background:#fff;padding:8px;' +
      'display:flex;flex-direction:column;gap:4px;width:320px;font:14px sans-serif';
    panel.innerHTML =
      '<button id="probe-button" type="button">Probe</button>' +
      '<input id="probe-input" autocomplete="off">' +
      '<div id="probe-mirror"></div>' +
      '<input id="probe-next" autocomplete="off">' +
      '<form id="probe-form"><input id="probe-form-input" autocomplete="off"></form>' +
      '<div id="probe-hidden" style="display:none">hidden text</div>' +
      '<div style="position:relative"><button id="probe-covered" type="button">Covered</button>' +
      '<div id="probe-cover" style="position:absolute;inset:0;background:#eee"></div></div>';
    document.body.appendChild(panel);
    const square = document.createElement('div');
    square.id = 'probe-square';
    square.style.cssText = 'position:fixed;right:0;bottom:0;width:100px;height:100px;background:rgb(255,0,0);z-index:2147483646';
    document.body.appendChild(square);

    const button = document.getElementById('probe-button');
    for (const type of ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click']) {
      button.addEventListener(type, () => state.events.push(type));
    }
    button.addEventListener('click', () => state.clicks++);

    // React keeps the last value it saw in a property of its own on the element and reports a
    // change only when the DOM value differs from it: a value written through the element's own
    // 'value' property (not the prototype's setter) is not a change.
    const input = document.getElementById('probe-input');
    const native = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
    let tracked = '';
    Object.defineProperty(input, 'value', {
      configurable: true,
      get() { return native.get.call(this); },
      set(v) { tracked = String(v); native.set.call(this, v); },
    });
    input.addEventListener('input', () => {
      const now = native.get.call(input);
      if (now === tracked) return;
      tracked = now;
      state.changes.push(now);
      document.getElementById('probe-mirror').textContent = now;
    });
    input.addEventListener('change', () => state.changeEvents++);
    input.addEventListener('keydown', (e) => state.keys.push(e.key + ':' + e.keyCode));
    document.getElementById('probe-form').addEventListener('submit', (e) => { e.preventDefault(); state.submits++; });
  `);
}

export function probeState(driver: WebDriver): Promise<ProbeState> {
  return driver.executeScript<ProbeState>('return window.__probe');
}
