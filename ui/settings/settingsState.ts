// The one record behind every section of the settings screen: what the sections show and edit,
// so that switching sections loses nothing, typed but unsaved clinic details included.
import type { CheckedBackupFile, ImportCancelToken, ImportProgress } from '../data';
import { i18n } from '../i18n';
import type { GeocodeResult, PlaceSuggestion } from '../online/mapsClient';
import { DEFAULT_CLOSE_TIME, DEFAULT_OPEN_TIME } from '../visitTimes/clinicHours';

export type SaveStatus = 'idle' | 'saving' | 'saved';
export type LocationStatus = 'unverified' | 'checking' | 'confirmed';
export type ModulesTab = 'general' | 'pediatrics';

/** The parts of the stored settings that the screen reads when it opens, in the order it reads
 *  them (see load-settings.ts). */
export const STORED_PARTS = ['clinic', 'branding', 'language', 'pdf', 'location', 'modules', 'google'] as const;
export type StoredPart = (typeof STORED_PARTS)[number];

/** Why the stored settings were not all read: a read of the database failed, or the desktop's
 *  secret store, which keeps the Google connection, could not be reached. */
export type LoadFailure = 'settings' | 'secretStore';

export interface GoogleAccount {
  email: string;
  scopes: string[];
}

export interface SettingsScreenState {
  clinicName: string;
  doctorName: string;
  doctorTitle: string;
  address: string;
  city: string;
  phone: string;
  email: string;
  /** HH:MM, or empty once the time input is cleared. */
  openTime: string;
  closeTime: string;
  saveStatus: SaveStatus;

  clinicLocation: GeocodeResult | null;
  locationStatus: LocationStatus;
  suggestions: PlaceSuggestion[];
  suggestionsBusy: boolean;
  suggestionPicking: boolean;
  pickerOpen: boolean;

  /** Image data URLs, or null when none is set. */
  logo: string | null;
  signature: string | null;
  /** The logo's printed width in PDF points. */
  logoSize: number;
  pdfLayout: 'top' | 'centered';
  showBarcode: boolean;

  language: 'sq' | 'en';
  /** Module id → on; a module without an entry is off. */
  moduleFlags: Record<string, boolean>;
  modulesTab: ModulesTab;

  account: GoogleAccount | null;
  calendarSync: boolean;
  driveBackup: boolean;
  backupFrequencyDays: number;
  lastBackupAt: string | null;
  connecting: boolean;
  granting: boolean;
  disconnecting: boolean;
  backingUp: boolean;

  exporting: boolean;
  importing: boolean;
  rebuilding: boolean;
  resetting: boolean;
  importDialogOpen: boolean;
  resetDialogOpen: boolean;
  /** A chosen file being read and checked: bytes read of how many, and how to stop it. */
  checkingFile: { read: number; total: number } | null;
  cancelCheck: (() => void) | null;
  /** A checked backup file waiting for the user's confirmation. */
  pendingBackup: CheckedBackupFile | null;
  pendingVersion: string;
  importProgress: ImportProgress | null;
  /** One token for the life of the screen. */
  cancelToken: ImportCancelToken;

  /** The parts of the stored settings read so far: a section can be used once its parts are in. */
  loaded: Readonly<Record<StoredPart, boolean>>;
  /** Why the load stopped at a read that failed, if it did; the parts after it are never read. */
  loadFailure: LoadFailure | null;
}

export const DEFAULT_LOGO_SIZE = 96;

/** The record as the screen starts, before anything is read. */
export function initialSettingsState(): SettingsScreenState {
  return {
    clinicName: '',
    doctorName: '',
    doctorTitle: '',
    address: '',
    city: '',
    phone: '',
    email: '',
    openTime: DEFAULT_OPEN_TIME,
    closeTime: DEFAULT_CLOSE_TIME,
    saveStatus: 'idle',
    clinicLocation: null,
    locationStatus: 'unverified',
    suggestions: [],
    suggestionsBusy: false,
    suggestionPicking: false,
    pickerOpen: false,
    logo: null,
    signature: null,
    logoSize: DEFAULT_LOGO_SIZE,
    pdfLayout: 'top',
    showBarcode: false,
    language: i18n.language === 'sq' ? 'sq' : 'en',
    moduleFlags: {},
    modulesTab: 'general',
    account: null,
    calendarSync: false,
    driveBackup: false,
    backupFrequencyDays: 1,
    lastBackupAt: null,
    connecting: false,
    granting: false,
    disconnecting: false,
    backingUp: false,
    exporting: false,
    importing: false,
    rebuilding: false,
    resetting: false,
    importDialogOpen: false,
    resetDialogOpen: false,
    checkingFile: null,
    cancelCheck: null,
    pendingBackup: null,
    pendingVersion: '',
    importProgress: null,
    cancelToken: { cancelled: false },
    loaded: Object.fromEntries(STORED_PARTS.map((part) => [part, false])) as Record<StoredPart, boolean>,
    loadFailure: null,
  };
}

/** A change of the record: the fields given, or the fields a function of the latest record gives. */
export type SettingsStateChange =
  | Partial<SettingsScreenState>
  | ((state: SettingsScreenState) => Partial<SettingsScreenState>);

/** What every section is given: the record, and the way to change some of its fields. */
export interface SettingsSectionProps {
  state: SettingsScreenState;
  setState: (change: SettingsStateChange) => void;
}
