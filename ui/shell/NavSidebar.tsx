import { UnstyledButton } from '@mantine/core';
import type { ReactNode } from 'react';
import classes from './NavSidebar.module.css';

export interface NavItem<Id extends string = string> {
  id: Id;
  icon: ReactNode;
  label: string;
}

export interface NavSidebarProps<Id extends string> {
  items: ReadonlyArray<NavItem<Id>>;
  activePage: string;
  onNavigate: (id: Id) => void;
  /** Which item a page belongs to; a page without an entry highlights the item of its own id. */
  sectionForPage?: Readonly<Record<string, string>>;
  brandIcon: ReactNode;
  brandName: string;
}

/** The fixed column on the left: the brand row and one button per item, the current one marked;
 *  in a narrow window the icons only. */
export function NavSidebar<Id extends string>({
  items,
  activePage,
  onNavigate,
  sectionForPage,
  brandIcon,
  brandName,
}: NavSidebarProps<Id>) {
  const activeId = sectionForPage?.[activePage] ?? activePage;
  return (
    <nav className={classes.sidebar}>
      <div className={classes.brand}>
        {brandIcon}
        <span className={classes.brandName}>{brandName}</span>
      </div>
      {items.map((item) => {
        const active = item.id === activeId;
        return (
          <UnstyledButton
            key={item.id}
            className={active ? `${classes.item} ${classes.active}` : classes.item}
            aria-current={active ? 'page' : undefined}
            data-testid={`nav-sidebar-${item.id}`}
            onClick={() => onNavigate(item.id)}
            title={item.label}
          >
            {item.icon}
            <span className={classes.label}>{item.label}</span>
          </UnstyledButton>
        );
      })}
    </nav>
  );
}
