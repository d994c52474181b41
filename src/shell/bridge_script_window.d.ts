// The page's window as bridge_script.js finds it, for the script's type check
// (tsconfig.page-scripts.json): WebKit's message handlers, which the shell registers, and the
// bridge the script leaves in place when a page already has one. Nothing here is built.

interface WebKitMessageHandler {
  // A handler with a reply answers with a promise of the host's reply, whatever value it is; a
  // one-way handler answers nothing.
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- the host's reply is any JSON value
  postMessage(message: unknown): Promise<any> | undefined;
}

interface Window {
  webkit?: { messageHandlers: Record<string, WebKitMessageHandler | undefined> };
  __host?: unknown;
}
