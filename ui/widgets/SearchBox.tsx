import { Loader } from '@mantine/core';
import { OneLineInput } from './OneLineInput';
import { memo } from 'react';
import { SearchIcon } from './icons';
import classes from './SearchBox.module.css';

export interface SearchBoxProps {
  value: string;
  placeholder: string;
  /** A search load runs: the magnifier turns into a spinner of this size. */
  searching: boolean;
  spinnerSize: number;
  /** The box's test id; its spinner's is the same with "-spinner" after it. */
  testId: string;
  onChange: (text: string) => void;
}

/** The search box of a paged list. Drawn on its own: typing and the turning icon redraw only it,
 *  and an arrived page does not draw it again. */
export const SearchBox = memo(function SearchBox({ value, placeholder, searching, spinnerSize, testId, onChange }: SearchBoxProps) {
  return (
    <OneLineInput
      flex={1}
      maw={400}
      miw={0}
      placeholder={placeholder}
      classNames={{ input: classes.input }}
      leftSection={searching ? <Loader size={spinnerSize} data-testid={`${testId}-spinner`} /> : <SearchIcon size={16} />}
      value={value}
      onChange={(event) => onChange(event.currentTarget.value)}
      data-testid={testId}
    />
  );
});
