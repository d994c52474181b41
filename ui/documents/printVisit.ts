// Stand-in until the visit report is built: writes the request to the console as one JSON line,
// so the callers' requests can be read from the webview's log.

export interface PrintVisitSession {
  patientName: string;
  phone: string | null;
  patientId: number;
  assignedUser: string | null;
}

export interface PrintVisitItem {
  formData: string | null;
  createdAt: string;
}

export async function printVisit(visit: PrintVisitSession, item: PrintVisitItem): Promise<void> {
  console.info(JSON.stringify({ document: 'visit', visit, item }));
}
