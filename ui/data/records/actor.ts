// Who is acting: stamped on appended activities that name no actor of their own. Nothing in the
// interface sets it yet, so appended activities carry no actor.

export interface Actor {
  name: string | null;
  userSyncId: string | null;
}

let current: Actor = { name: null, userSyncId: null };

export function setCurrentActor(name: string | null, userSyncId: string | null): void {
  current = { name: name ?? null, userSyncId: userSyncId ?? null };
}

export function currentActor(): Actor {
  return current;
}
