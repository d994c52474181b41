// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { HighlightMatch } from './HighlightMatch';

afterEach(cleanup);

function marked(text: string, query: string) {
  const { container } = render(<HighlightMatch text={text} query={query} />);
  return { marks: [...container.querySelectorAll('mark')].map((mark) => mark.textContent), text: container.textContent, html: container.innerHTML };
}

describe('HighlightMatch', () => {
  it.each([
    ['John Johnson', 'jo', ['Jo', 'Jo']],
    ['Ana Anaj', ' ANA ', ['Ana', 'Ana']],
    ['+355 69 123', '+355', ['+355']],
    ['(044) 123', '(044)', ['(044)']],
    ['1.2.3 and 1x2', '1.2', ['1.2']],
    ['a*b a.b', '.*', []],
    ['Besa', 'x', []],
    ['Besa', '   ', []],
  ])('in %j marks %j as %j', (text, query, marks) => {
    const result = marked(text, query);
    expect(result.marks).toEqual(marks);
    expect(result.text).toBe(text);
  });

  it('draws markup in the text as text', () => {
    const result = marked('<b>Jo</b>', 'jo');
    expect(result.marks).toEqual(['Jo']);
    expect(result.html).not.toContain('<b>');
  });
});
