import { UnstyledButton } from '@mantine/core';
import type { ReactNode } from 'react';
import classes from './HomeTileGrid.module.css';

export interface TileAccent {
  bg: string;
  fg: string;
  tile: string;
}

export interface HomeTile<Id extends string = string> {
  id: Id;
  icon: ReactNode;
  title: string;
  accent: TileAccent;
}

interface HomeTileGridProps<Id extends string> {
  items: ReadonlyArray<HomeTile<Id>>;
  onSelect: (id: Id) => void;
}

/** Large tiles leading to the most used sections: three columns, two up to 900 px, one up to 600 px. */
export function HomeTileGrid<Id extends string>({ items, onSelect }: HomeTileGridProps<Id>) {
  return (
    <div className={classes.grid}>
      {items.map((tile) => (
        <UnstyledButton
          key={tile.id}
          className={classes.tile}
          style={{ background: tile.accent.bg }}
          data-testid={`nav-${tile.id}`}
          onClick={() => onSelect(tile.id)}
        >
          <span className={classes.iconSquare} style={{ background: tile.accent.tile, color: tile.accent.fg }}>
            {tile.icon}
          </span>
          <span className={classes.title} style={{ color: tile.accent.fg }}>
            {tile.title}
          </span>
        </UnstyledButton>
      ))}
    </div>
  );
}
