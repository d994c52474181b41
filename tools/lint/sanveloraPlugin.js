// @ts-check
// The project's own lint rules: how the interface's parts may depend on each other.
import dataThroughIndex from './rules/dataThroughIndex.js';
import hostInvokeInClients from './rules/hostInvokeInClients.js';
import noFolderCycle from './rules/noFolderCycle.js';
import noImportCycle from './rules/noImportCycle.js';

/** @type {import('eslint').ESLint.Plugin} */
export default {
  meta: { name: 'sanvelora' },
  rules: {
    'data-through-index': dataThroughIndex,
    'host-invoke-in-clients': hostInvokeInClients,
    'no-import-cycle': noImportCycle,
    'no-folder-cycle': noFolderCycle,
  },
};
