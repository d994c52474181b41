// Stand-in until the about screen is built: names the screen so the shell can be shown working.
export function AboutScreen() { return <div data-testid="stand-in-about">AboutScreen</div>; }
