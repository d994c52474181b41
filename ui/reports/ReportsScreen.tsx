// Stand-in until the reports screen is built: names the screen so the shell can be shown working.
export function ReportsScreen() { return <div data-testid="stand-in-reports">ReportsScreen</div>; }
