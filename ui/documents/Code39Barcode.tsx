// The patient's number as a barcode in the visit report's header: the symbol at 1 point a unit,
// never scaled, centred in a box a fifth wider than itself, and the number under it as given.
import { View } from '@react-pdf/renderer';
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
      <View style={{ width: 1.2 * width, height: HEIGHT, position: 'relative' }}>
        {bars.map((bar, i) => (
          <View key={i} style={{ position: 'absolute', top: 0, left: blank + bar.x, width: bar.w, height: HEIGHT, backgroundColor: BARS }} />
        ))}
      </View>
      <DocText style={{ marginTop: 1, fontSize: 7, color: PALETTE.muted, letterSpacing: 1 }}>{value}</DocText>
    </View>
  );
}
