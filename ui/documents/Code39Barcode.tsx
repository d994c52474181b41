// The patient's number as a barcode in the visit report's header: the symbol at 1 point a unit,
// never scaled, centred in a box a fifth wider than itself, and the number under it as given.
import { Rect, Svg, View } from '@react-pdf/renderer';
import { DocText } from './DocText';
import { encodeCode39 } from './encodeCode39';
import { PALETTE } from './palette';

const HEIGHT = 26;
const BARS = '#000000';

export function Code39Barcode({ value }: { value: string }) {
  const { bars, width } = encodeCode39(value);
  const blank = 0.1 * width;
  return (
    <View style={{ marginTop: 8, alignSelf: 'flex-start' }}>
      <Svg width={1.2 * width} height={HEIGHT} viewBox={`${-blank} 0 ${1.2 * width} ${HEIGHT}`}>
        {bars.map((bar, i) => (
          <Rect key={i} x={bar.x} y={0} width={bar.w} height={HEIGHT} fill={BARS} />
        ))}
      </Svg>
      <DocText style={{ marginTop: 1, fontSize: 7, color: PALETTE.muted, letterSpacing: 1 }}>{value}</DocText>
    </View>
  );
}
