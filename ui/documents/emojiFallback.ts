// The font for emoji, which the standard fonts lack and DejaVu Sans draws only a few of, in its
// own style: Noto Emoji, a monochrome outline font, in the slices its package comes in
// (emojiFaces.ts, slicedFaces.ts). Each slice holds whole sequences (skin tones, joined
// sequences, flags, keycaps) with the ligature that draws each as one emoji, so a sequence is
// drawn by the one slice that holds all of its characters.
import { EMOJI_FACES } from './emojiFaces';
import { slicedFaces } from './slicedFaces';

export const emojiFaces = slicedFaces(EMOJI_FACES);
