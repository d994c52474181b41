// The tables by which the documents know what their bundled fonts draw are the font files' own:
// they are written from the installed packages (vitest -u), and a package that draws other
// characters fails here until they are written again. DejaVu Sans draws what both its faces
// hold; the CJK slices then draw what the fonts before them lack, Noto Sans SC all of it and
// Noto Sans KR its Hangul, and a slice with nothing left to draw is not bundled. Each slice of
// Noto Emoji is listed with all it holds, since a sequence is drawn by the slice that holds every
// character of it (the digit and the keycap of "1️⃣", the joiner of "👩‍⚕️").
import * as fontkit from 'fontkit';
import { readdirSync } from 'node:fs';
import { expect, it } from 'vitest';
import { standardFontsDraw } from './fallbackFont';
import { unicodeRangeList } from './unicodeRanges';

/** The 400 slices of a Fontsource package, by their number. */
function slicesOf(folder: string, stem: string) {
  return readdirSync(`node_modules/${folder}`)
    .map((file) => new RegExp(`^${stem}-(\\d+)-400-normal\\.woff$`).exec(file))
    .filter((match) => match !== null)
    .map((match) => ({ file: match[0], number: Number(match[1]) }))
    .sort((a, b) => a.number - b.number);
}

const characters = (file: string) => (fontkit.openSync(file) as fontkit.Font).characterSet;
const HANGUL = /[\p{sc=Hangul}]/u;

const CJK_FONTS = [
  { name: 'sc', family: 'Noto Sans SC', draws: () => true },
  { name: 'kr', family: 'Noto Sans KR', draws: (codePoint: number) => HANGUL.test(String.fromCodePoint(codePoint)) },
];

it('lists what DejaVu Sans and each CJK slice draw, from the font files', async () => {
  const [regular, bold] = ['DejaVuSans', 'DejaVuSans-Bold'].map((face) => new Set(characters(`node_modules/dejavu-fonts-ttf/ttf/${face}.ttf`)));
  const dejaVu = [...regular].filter((codePoint) => bold.has(codePoint));
  await expect(
    `// Written by fontTables.test.ts from the font files: the characters that both faces of\n// DejaVu Sans hold, as a unicode-range list.\nexport const DEJAVU_COVERAGE =\n  '${unicodeRangeList(dejaVu)}';\n`,
  ).toMatchFileSnapshot('./dejavuCoverage.ts');

  const drawn = new Set(dejaVu);
  const imports: string[] = [];
  const faces: string[] = [];
  for (const font of CJK_FONTS) {
    const folder = `@fontsource/noto-sans-${font.name}/files`;
    for (const { file, number } of slicesOf(folder, `noto-sans-${font.name}`)) {
      const own = characters(`node_modules/${folder}/${file}`).filter((codePoint) => !standardFontsDraw(codePoint) && !drawn.has(codePoint) && font.draws(codePoint));
      if (own.length === 0) continue;
      for (const codePoint of own) drawn.add(codePoint);
      const name = `${font.name}${number}`;
      imports.push(`import ${name} from '${folder}/${file}?url';`);
      faces.push(`  ['${font.family} ${number}', ${name}, '${unicodeRangeList(own)}'],`);
    }
  }
  await expect(
    `// Written by fontTables.test.ts from the font files: the CJK slices the documents bundle, each\n// with its family, its file and the characters it draws that no font before it draws.\n${imports.join('\n')}\n\nexport const CJK_FACES: ReadonlyArray<readonly [family: string, url: string, coverage: string]> = [\n${faces.join('\n')}\n];\n`,
  ).toMatchFileSnapshot('./cjkFaces.ts');

  const emoji = '@fontsource/noto-emoji/files';
  const emojiSlices = slicesOf(emoji, 'noto-emoji');
  expect(emojiSlices.length).toBeGreaterThan(0);
  await expect(
    `// Written by fontTables.test.ts from the font files: the slices of Noto Emoji the documents bundle,\n// each with its family, its file and every character it holds.\n${emojiSlices
      .map(({ file, number }) => `import emoji${number} from '${emoji}/${file}?url';`)
      .join('\n')}\n\nexport const EMOJI_FACES: ReadonlyArray<readonly [family: string, url: string, coverage: string]> = [\n${emojiSlices
      .map(({ file, number }) => `  ['Noto Emoji ${number}', emoji${number}, '${unicodeRangeList(characters(`node_modules/${emoji}/${file}`))}'],`)
      .join('\n')}\n];\n`,
  ).toMatchFileSnapshot('./emojiFaces.ts');
});
