// The fonts for the Chinese, Japanese and Korean characters of a document, which neither the
// standard fonts nor DejaVu Sans can draw: Noto Sans SC (Han, kana, CJK punctuation, full-width
// forms) and, for Hangul, Noto Sans KR, in slices (cjkFaces.ts, slicedFaces.ts).
import { CJK_FACES } from './cjkFaces';
import { slicedFaces } from './slicedFaces';

export const cjkFaces = slicedFaces(CJK_FACES);
