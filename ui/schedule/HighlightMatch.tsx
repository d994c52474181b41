// Marks every occurrence of a search text inside a result text, whatever its letter case. The
// query is taken literally (phone numbers hold "+", "(" and ".") and everything is drawn as React
// text, never as markup.

// The toolkit's darkest blue on the light blue: 4.5:1, where the brand blue reaches 4.0:1.
const MARK_STYLE = { background: '#cce0ff', color: 'var(--mantine-color-blue-9)', fontWeight: 600, padding: 0 } as const;

function escapeForPattern(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

export interface HighlightMatchProps {
  text: string;
  query: string;
}

export function HighlightMatch({ text, query }: HighlightMatchProps) {
  const needle = query.trim();
  if (needle === '') return <>{text}</>;
  // Splitting on a captured pattern leaves the matches at the odd places.
  const parts = text.split(new RegExp(`(${escapeForPattern(needle)})`, 'gi'));
  return (
    <>
      {parts.map((part, index) =>
        index % 2 === 1 ? (
          <mark key={index} style={MARK_STYLE}>
            {part}
          </mark>
        ) : (
          part
        ),
      )}
    </>
  );
}
