// The services section: the catalogue editor of the visits area, whose code is asked for the
// first time the section is shown. Until it is in, the section's heading and a spinner stand in
// its place; then the editor is drawn at once (a suspended draw would be held back for a while
// after its spinner showed).
import { useEffect, useState, type ComponentType } from 'react';
import { SectionPending } from './SectionPending';

let editor: Promise<ComponentType> | null = null;
const loadEditor = () => (editor ??= import('../visits/ManageSection').then(({ ManageSection }) => ManageSection));

export function ManagePane() {
  const [Editor, setEditor] = useState<ComponentType | null>(null);
  useEffect(() => {
    let current = true;
    loadEditor().then(
      (loaded) => {
        if (current) setEditor(() => loaded);
      },
      (error: unknown) => console.error('[settings] the services editor could not be loaded:', error),
    );
    return () => {
      current = false;
    };
  }, []);
  return Editor ? <Editor /> : <SectionPending section="manage" />;
}
