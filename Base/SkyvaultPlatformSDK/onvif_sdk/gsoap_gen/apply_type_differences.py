"""Edits the scratch copy of onvif.xsd so that the generated classes read what cameras send:
H265 in the Media 1 encoding list, the BitrateMode element after SessionTimeout, and an
integer QualityRange in the Media 2 encoder options; and an ElementItem that keeps its content
(as an XML text), since an event's item value may be written as the element's text."""
import sys


def replace_once(text, old, new, what):
    if text.count(old) < 1:
        sys.exit("onvif.xsd: cannot find " + what)
    return text.replace(old, new, 1)


def main(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.index('<xs:simpleType name="VideoEncoding">')
    end = text.index('</xs:simpleType>', start)
    block = text[start:end]
    block = replace_once(block, '<xs:enumeration value="H264"/>',
                         '<xs:enumeration value="H264"/>\n\t\t\t<xs:enumeration value="H265"/>',
                         "VideoEncoding")
    text = text[:start] + block + text[end:]

    start = text.index('<xs:complexType name="VideoEncoderConfiguration">')
    end = text.index('</xs:complexType>', start)
    block = text[start:end]
    anchor = '<xs:any namespace="##any" processContents="lax" minOccurs="0" maxOccurs="unbounded"/>'
    block = replace_once(block, anchor,
                         '<xs:element name="BitrateMode" type="tt:BitrateMode" minOccurs="0"/>\n\t\t\t\t\t' + anchor,
                         "VideoEncoderConfiguration extension point")
    text = text[:start] + block + text[end:]
    mode = ('\t<xs:simpleType name="BitrateMode">\n\t\t<xs:restriction base="xs:string">\n'
            '\t\t\t<xs:enumeration value="CBR"/>\n\t\t\t<xs:enumeration value="VBR"/>\n'
            '\t\t\t<xs:enumeration value="LBR"/>\n\t\t</xs:restriction>\n\t</xs:simpleType>\n')
    text = replace_once(text, '\t<xs:simpleType name="VideoEncoding">', mode + '\t<xs:simpleType name="VideoEncoding">',
                        "VideoEncoding start")

    start = text.index('<xs:complexType name="VideoEncoder2ConfigurationOptions">')
    end = text.index('</xs:complexType>', start)
    block = text[start:end]
    block = replace_once(block, '<xs:element name="QualityRange" type="tt:FloatRange">',
                         '<xs:element name="QualityRange" type="tt:IntRange">', "QualityRange")
    text = text[:start] + block + text[end:]

    start = text.index('<xs:element name="ElementItem" minOccurs="0" maxOccurs="unbounded">')
    end = text.index('</xs:element>', start)
    block = text[start:end]
    block = replace_once(block, '<xs:complexType>', '<xs:complexType mixed="true">', "ElementItem")
    text = text[:start] + block + text[end:]

    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv[1])
