// What a screen reader finds wrong in a window's accessibility tree (as screen-reader.ts reads it):
// a control of the page it can only call by its role, and a box announced invalid with no message
// tied to it (an empty required box before anything was typed, or a field of several boxes whose
// error describes only their group), and a page, with no dialog over it, without a heading of its
// own (level 1). Each fault is one line.
import type { ReadNode } from './screen-reader';

/** The roles a user operates, each of which must be read with a name. */
const CONTROLS = new Set(['push button', 'toggle button', 'check box', 'radio button', 'entry', 'password text', 'combo box', 'link', 'page tab', 'spin button', 'slider', 'menu item']);

/** The nodes of the window's page: those below its web document, the window's own frame, menu bar
 *  and the view's scroll pane left out. */
export function pageNodes(nodes: ReadNode[]): ReadNode[] {
  const start = nodes.findIndex((node) => node.role === 'document web');
  if (start < 0) return [];
  const end = nodes.findIndex((node, i) => i > start && node.depth <= nodes[start].depth);
  return nodes.slice(start + 1, end < 0 ? nodes.length : end);
}

/** The headings of a page as "level text", for a screen's own expectations. */
export function headings(nodes: ReadNode[]): string[] {
  return nodes.filter((node) => node.role === 'heading').map((node) => `${node.level} ${node.name}`);
}

export function spokenFaults(nodes: ReadNode[]): string[] {
  const faults: string[] = [];
  const page = pageNodes(nodes);
  if (page.length === 0) return ['no page is read in the window'];
  for (const node of page) {
    if (CONTROLS.has(node.role) && node.name.trim() === '') faults.push(`a ${node.role} without a name`);
    if (node.states.includes('invalid') && node.description.trim() === '') faults.push(`${node.role} "${node.name}" is announced invalid with no message`);
  }
  if (!page.some((node) => node.states.includes('modal')) && !page.some((node) => node.role === 'heading' && node.level === 1)) {
    faults.push('no heading of level 1');
  }
  return [...new Set(faults)];
}
