// Stand-in until the scheduled Drive backup is built: decides that no backup is due.
export async function runDueDriveBackupIfNeeded(): Promise<void> {}
