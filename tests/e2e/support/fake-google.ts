// Google's authorisation, token and userinfo endpoints as a sign-in that the user grants finds
// them, on 127.0.0.1 at the port the loopback build is configured with. The authorisation page
// sends the browser straight back to the sign-in's redirect address with a code and every scope.
import { createServer, type Server } from 'node:http';
import { loopbackGooglePort } from './launch-app';

export const FAKE_GOOGLE_EMAIL = 'dr@example.com';
export const FAKE_GOOGLE_SCOPES = ['openid', 'email', 'https://www.googleapis.com/auth/calendar.events', 'https://www.googleapis.com/auth/drive.file'];

export async function startFakeGoogle(): Promise<{ stop(): Promise<void> }> {
  const server: Server = createServer((request, response) => {
    request.resume();
    request.on('end', () => {
      const url = new URL(request.url ?? '/', 'http://127.0.0.1');
      if (url.pathname === '/o/oauth2/v2/auth') {
        const back = new URL(url.searchParams.get('redirect_uri') ?? '');
        back.searchParams.set('state', url.searchParams.get('state') ?? '');
        back.searchParams.set('code', 'e2e-code');
        back.searchParams.set('scope', FAKE_GOOGLE_SCOPES.join(' '));
        response.writeHead(302, { Location: back.toString() }).end();
      } else if (url.pathname === '/token') {
        const tokens = { access_token: 'e2e-access', refresh_token: 'e2e-refresh', expires_in: 3599, token_type: 'Bearer', scope: FAKE_GOOGLE_SCOPES.join(' ') };
        response.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(tokens));
      } else if (url.pathname === '/oauth2/v3/userinfo') {
        response.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify({ sub: '42', email: FAKE_GOOGLE_EMAIL }));
      } else {
        response.writeHead(404).end();
      }
    });
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(loopbackGooglePort, '127.0.0.1', () => resolve());
  });
  return {
    stop: () => {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
