// The editors of other screen areas that the settings window hosts, each fetched the first time it
// is shown and drawn as soon as its code is in (a suspended draw would be held back for a while
// after its fallback showed). Until then the pending view stands in its place.
import { useEffect, useState, type ComponentType, type ReactElement } from 'react';
import { SectionPending } from './SectionPending';

function loadedOnFirstShow(
  load: () => Promise<ComponentType>,
  Pending: () => ReactElement | null,
  what: string,
): () => ReactElement | null {
  let code: Promise<ComponentType> | null = null;
  return function LoadedOnFirstShow() {
    const [Editor, setEditor] = useState<ComponentType | null>(null);
    useEffect(() => {
      let current = true;
      (code ??= load()).then(
        (loaded) => {
          if (current) setEditor(() => loaded);
        },
        (error: unknown) => {
          code = null;
          console.error(`[settings] the ${what} could not be loaded:`, error);
        },
      );
      return () => {
        current = false;
      };
    }, []);
    return Editor ? <Editor /> : <Pending />;
  };
}

/** The services section: the catalogue editor of the visits area, under the section's heading and
 *  a spinner while its code is fetched. */
export const ManagePane = loadedOnFirstShow(
  () => import('../visits/ManageSection').then(({ ManageSection }) => ManageSection),
  () => <SectionPending section="manage" />,
  'services editor',
);

/** The vaccine schedule editor of the pediatric area, nothing in its place while it is fetched. */
export const LazyPediatricSettingsSection = loadedOnFirstShow(
  () => import('../pediatric/PediatricSettingsSection').then(({ PediatricSettingsSection }) => PediatricSettingsSection),
  () => null,
  'vaccine schedule editor',
);
