<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MonitorWidget</name>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>PTZ</source>
        <translation>云台</translation>
    </message>
</context>
<context>
    <name>AddCruisePointWidget</name>
    <message>
        <source>Add Preset Point</source>
        <translation>添加预置点</translation>
    </message>
    <message>
        <source>Preset Point:</source>
        <translation>预置点:</translation>
    </message>
    <message>
        <source>Cruise Time(S):</source>
        <translation>巡航时间(秒):</translation>
    </message>
    <message>
        <source>Cruise Speed:</source>
        <translation>巡航速度:</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The presetpoint is empty!</source>
        <translation>预置点为空!</translation>
    </message>
    <message>
        <source>The cruise point could not be saved.</source>
        <translation>巡航点无法保存。</translation>
    </message>
</context>
<context>
    <name>AddViewWidget</name>
    <message>
        <source>Add View:</source>
        <translation>添加视图:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CruiseRouteTable</name>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Time(S)</source>
        <translation>时间(秒)</translation>
    </message>
    <message>
        <source>The path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>is cruising!</source>
        <translation>正在巡航!</translation>
    </message>
    <message>
        <source>The cruise point could not be deleted.</source>
        <translation>巡航点无法删除。</translation>
    </message>
</context>
<context>
    <name>CustomSplitWidget</name>
    <message>
        <source>Custom Split Window</source>
        <translation>自定义分屏</translation>
    </message>
    <message>
        <source>Row:</source>
        <translation>行:</translation>
    </message>
    <message>
        <source>Col:</source>
        <translation>列:</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>合并</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>The %1-window template cannot be laid out; nothing was saved.</source>
        <translation>%1 画面模板无法布局,未保存任何内容。</translation>
    </message>
    <message>
        <source>The custom splits could not be saved; the stored ones are kept.</source>
        <translation>自定义分屏无法保存,已保留原有分屏。</translation>
    </message>
</context>
<context>
    <name>LinkPtzWidget</name>
    <message>
        <source>PTZ Link</source>
        <translation>云台联动</translation>
    </message>
</context>
<context>
    <name>LocusOperatorWidget</name>
    <message>
        <source>run locus</source>
        <translation>运行轨迹</translation>
    </message>
    <message>
        <source>stop locus</source>
        <translation>停止轨迹</translation>
    </message>
    <message>
        <source>delete locus</source>
        <translation>删除轨迹</translation>
    </message>
</context>
<context>
    <name>ModifyCruisePoint</name>
    <message>
        <source>Name: </source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Time: </source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The cruise point could not be saved.</source>
        <translation>巡航点无法保存。</translation>
    </message>
</context>
<context>
    <name>PlayVideoWidget</name>
    <message>
        <source>Selceted zone is too small.</source>
        <translation>所选区域太小。</translation>
    </message>
</context>
<context>
    <name>PointPatroWidget</name>
    <message>
        <source>Preset point blank</source>
        <translation>预置点为空</translation>
    </message>
    <message>
        <source>path%1</source>
        <translation>路径%1</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Stop cruising</source>
        <translation>停止巡航</translation>
    </message>
    <message>
        <source>Start cruising</source>
        <translation>开始巡航</translation>
    </message>
    <message>
        <source>The path </source>
        <translation>路径 </translation>
    </message>
    <message>
        <source> is cruising!</source>
        <translation> 正在巡航!</translation>
    </message>
    <message>
        <source>This path does not add any preset points!</source>
        <translation>该路径未添加任何预置点!</translation>
    </message>
    <message>
        <source>Please select a Preset point first!</source>
        <translation>请先选择一个预置点!</translation>
    </message>
</context>
<context>
    <name>PresetPointWidget</name>
    <message>
        <source>delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Position to</source>
        <translation>定位到</translation>
    </message>
    <message>
        <source>pos to preset point</source>
        <translation>转到预置点</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>add preset point</source>
        <translation>添加预置点</translation>
    </message>
    <message>
        <source>The prepoint is empty!</source>
        <translation>预置点为空!</translation>
    </message>
    <message>
        <source>The prepoint name is repeat, please input again!</source>
        <translation>预置点名称重复,请重新输入!</translation>
    </message>
    <message>
        <source>not ptz selected!</source>
        <translation>未选择云台!</translation>
    </message>
    <message>
        <source>The preset point could not be saved.</source>
        <translation>预置点无法保存。</translation>
    </message>
    <message>
        <source>user %1 add new preSet point(%2)!</source>
        <translation>用户 %1 添加了新预置点(%2)!</translation>
    </message>
    <message>
        <source>The prepoint can't be empty, please input again!</source>
        <translation>预置点不能为空,请重新输入!</translation>
    </message>
    <message>
        <source>The path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>is cruising!</source>
        <translation>正在巡航!</translation>
    </message>
    <message>
        <source>The preset point could not be deleted.</source>
        <translation>预置点无法删除。</translation>
    </message>
    <message>
        <source>The preset point has been used and can not be deleted.</source>
        <translation>预置点已被使用,无法删除。</translation>
    </message>
</context>
<context>
    <name>PtzBasicWidget</name>
    <message>
        <source>Aperture</source>
        <translation>光圈</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>聚焦</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>变倍</translation>
    </message>
    <message>
        <source>Step: </source>
        <translation>步长:</translation>
    </message>
</context>
<context>
    <name>PtzLineScanWidget</name>
    <message>
        <source>LeftBound</source>
        <translation>左边界</translation>
    </message>
    <message>
        <source>RightBound</source>
        <translation>右边界</translation>
    </message>
    <message>
        <source>StartScan</source>
        <translation>开始扫描</translation>
    </message>
    <message>
        <source>StopScan</source>
        <translation>停止扫描</translation>
    </message>
    <message>
        <source>not ptz selected!</source>
        <translation>未选择云台!</translation>
    </message>
</context>
<context>
    <name>PtzOperateWidget</name>
    <message>
        <source>virtual mouse</source>
        <translation>虚拟鼠标</translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>Point Patrol</source>
        <translation>点巡航</translation>
    </message>
    <message>
        <source>Linear Scan</source>
        <translation>线扫</translation>
    </message>
    <message>
        <source>Track Locus</source>
        <translation>轨迹巡航</translation>
    </message>
    <message>
        <source>Mouse Simulate</source>
        <translation>鼠标模拟</translation>
    </message>
</context>
<context>
    <name>RealCtrlBar</name>
    <message>
        <source>1cut</source>
        <translation>1画面</translation>
    </message>
    <message>
        <source>4cut</source>
        <translation>4画面</translation>
    </message>
    <message>
        <source>6cut</source>
        <translation>6画面</translation>
    </message>
    <message>
        <source>8cut</source>
        <translation>8画面</translation>
    </message>
    <message>
        <source>9cut</source>
        <translation>9画面</translation>
    </message>
    <message>
        <source>16cut</source>
        <translation>16画面</translation>
    </message>
    <message>
        <source>25cut</source>
        <translation>25画面</translation>
    </message>
    <message>
        <source>36cut</source>
        <translation>36画面</translation>
    </message>
    <message>
        <source>64cut</source>
        <translation>64画面</translation>
    </message>
    <message>
        <source>Custom cut</source>
        <translation>自定义分屏</translation>
    </message>
    <message>
        <source>Save Viewer</source>
        <translation>保存视图</translation>
    </message>
    <message>
        <source>Full window</source>
        <translation>全窗口</translation>
    </message>
    <message>
        <source>Original size</source>
        <translation>原始尺寸</translation>
    </message>
    <message>
        <source>Stop Polling</source>
        <translation>停止轮巡</translation>
    </message>
    <message>
        <source>Open Polling</source>
        <translation>开启轮巡</translation>
    </message>
    <message>
        <source>Quit Fullscreen</source>
        <translation>退出全屏</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>1x</source>
        <translation>1x</translation>
    </message>
    <message>
        <source>1/16x</source>
        <translation>1/16x</translation>
    </message>
    <message>
        <source>1/8x</source>
        <translation>1/8x</translation>
    </message>
    <message>
        <source>1/4x</source>
        <translation>1/4x</translation>
    </message>
    <message>
        <source>1/2x</source>
        <translation>1/2x</translation>
    </message>
    <message>
        <source>2x</source>
        <translation>2x</translation>
    </message>
    <message>
        <source>4x</source>
        <translation>4x</translation>
    </message>
    <message>
        <source>8x</source>
        <translation>8x</translation>
    </message>
    <message>
        <source>16x</source>
        <translation>16x</translation>
    </message>
</context>
<context>
    <name>RealMonitorWidget</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>监视器</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
</context>
<context>
    <name>RealTimeMonitor</name>
    <message>
        <source>View Plan_</source>
        <translation>预案_</translation>
    </message>
    <message>
        <source>The view name can't be empty,
 please input again!</source>
        <translation>视图名称不能为空,
 请重新输入!</translation>
    </message>
    <message>
        <source>The view name is repeated,
 please input again!</source>
        <translation>视图名称重复,
 请重新输入!</translation>
    </message>
    <message>
        <source>The planview does not bind any data !</source>
        <translation>预案未绑定任何数据!</translation>
    </message>
</context>
<context>
    <name>RealTimeScreen</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Full-Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Original Size</source>
        <translation>原始尺寸</translation>
    </message>
    <message>
        <source>16:9</source>
        <translation>16:9</translation>
    </message>
    <message>
        <source>4:3</source>
        <translation>4:3</translation>
    </message>
    <message>
        <source>Stop All Play</source>
        <translation>停止全部预览</translation>
    </message>
    <message>
        <source>Stop Current Play</source>
        <translation>停止当前预览</translation>
    </message>
    <message>
        <source>Switch to Main Stream</source>
        <translation>切换到主码流</translation>
    </message>
    <message>
        <source>Instant replay</source>
        <translation>即时回放</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Open Platform </source>
        <translation>开启云台 </translation>
    </message>
    <message>
        <source>Open Electronic Amplification </source>
        <translation>开启电子放大 </translation>
    </message>
    <message>
        <source>Open Talkback</source>
        <translation>开启对讲</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Ivs Enable</source>
        <translation>启用智能分析</translation>
    </message>
    <message>
        <source>Ivs Disenable</source>
        <translation>禁用智能分析</translation>
    </message>
    <message>
        <source>Cancel Bind</source>
        <translation>取消绑定</translation>
    </message>
    <message>
        <source>Cancel All Bind</source>
        <translation>取消全部绑定</translation>
    </message>
    <message>
        <source>Change Stream</source>
        <translation>切换码流</translation>
    </message>
    <message>
        <source>Window Scale</source>
        <translation>窗口比例</translation>
    </message>
    <message>
        <source>Change to Sub Stream</source>
        <translation>切换到子码流</translation>
    </message>
    <message>
        <source>Change to Main Stream</source>
        <translation>切换到主码流</translation>
    </message>
    <message>
        <source>Close Talkback</source>
        <translation>关闭对讲</translation>
    </message>
    <message>
        <source>Close Playback</source>
        <translation>关闭回放</translation>
    </message>
    <message>
        <source>Close Record</source>
        <translation>关闭录像</translation>
    </message>
    <message>
        <source>Open Record</source>
        <translation>开启录像</translation>
    </message>
    <message>
        <source>Close Platform</source>
        <translation>关闭云台</translation>
    </message>
    <message>
        <source>Open Platform</source>
        <translation>开启云台</translation>
    </message>
    <message>
        <source>Switch to Sub Stream</source>
        <translation>切换到子码流</translation>
    </message>
    <message>
        <source>Close Electronic Amplification</source>
        <translation>关闭电子放大</translation>
    </message>
    <message>
        <source>Open Electronic Amplification</source>
        <translation>开启电子放大</translation>
    </message>
    <message>
        <source>Quit Fullscreen</source>
        <translation>退出全屏</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>The Planview is starting now.</source>
        <translation>预案正在启动。</translation>
    </message>
    <message>
        <source>The Talkback is already open, can't turn on the talk,
Please shut off the original voice intercom!</source>
        <translation>对讲已开启,无法再开启对讲,
请先关闭原有的语音对讲!</translation>
    </message>
    <message>
        <source>Open Talkback failed!
The microphone cannot be opened, or the device refused the talk.</source>
        <translation>开启对讲失败!
无法打开麦克风,或设备拒绝了对讲。</translation>
    </message>
    <message>
        <source>The Talkback is already open, can't turn on the audio!</source>
        <translation>对讲已开启,无法开启音频!</translation>
    </message>
    <message>
        <source>Main: </source>
        <translation>主码流:</translation>
    </message>
    <message>
        <source>Sub: </source>
        <translation>子码流:</translation>
    </message>
</context>
<context>
    <name>RealVideoWidget</name>
    <message>
        <source>Remote Config</source>
        <translation>远程配置</translation>
    </message>
    <message>
        <source>Play by Sub Stream</source>
        <translation>以子码流预览</translation>
    </message>
    <message>
        <source>PTZ Link</source>
        <translation>云台联动</translation>
    </message>
    <message>
        <source>Change to Sub Stream</source>
        <translation>切换到子码流</translation>
    </message>
    <message>
        <source>Change to Main Stream</source>
        <translation>切换到主码流</translation>
    </message>
</context>
<context>
    <name>SingleCtrlBar</name>
    <message>
        <source>PTZ</source>
        <translation>云台</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Instant replay</source>
        <translation>即时回放</translation>
    </message>
    <message>
        <source>RectZoom</source>
        <translation>电子放大</translation>
    </message>
    <message>
        <source>Talk</source>
        <translation>对讲</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>声音</translation>
    </message>
</context>
<context>
    <name>SingleScreen</name>
    <message>
        <source>No record found!</source>
        <translation>未找到录像!</translation>
    </message>
    <message>
        <source>Stream Interrupt!</source>
        <translation>码流中断!</translation>
    </message>
    <message>
        <source>Video Loading...</source>
        <translation>视频加载中...</translation>
    </message>
</context>
<context>
    <name>TrackLocusWidget</name>
    <message>
        <source>record start</source>
        <translation>开始记录</translation>
    </message>
    <message>
        <source>record stop</source>
        <translation>停止记录</translation>
    </message>
    <message>
        <source>locus %1</source>
        <translation>轨迹 %1</translation>
    </message>
    <message>
        <source>no ptz selected!</source>
        <translation>未选择云台!</translation>
    </message>
    <message>
        <source>The locus could not be saved.</source>
        <translation>轨迹无法保存。</translation>
    </message>
    <message>
        <source>The locus name could not be saved.</source>
        <translation>轨迹名称无法保存。</translation>
    </message>
    <message>
        <source>The locus could not be deleted.</source>
        <translation>轨迹无法删除。</translation>
    </message>
</context>
</TS>
