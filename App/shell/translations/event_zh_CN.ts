<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>EventViewWidget</name>
    <message>
        <source>Total</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Important</source>
        <translation>重要</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史</translation>
    </message>
</context>
<context>
    <name>EventCenterWidget</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Event Center</source>
        <translation>事件中心</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>PreviewEventWidget</name>
    <message>
        <source>Email</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>Handle</source>
        <translation>处理</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
</context>
<context>
    <name>LeftEventListWidget</name>
    <message>
        <source>Category</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Dispose Status</source>
        <translation>处理状态</translation>
    </message>
    <message>
        <source>Export All</source>
        <translation>全部导出</translation>
    </message>
    <message>
        <source>Export Page</source>
        <translation>导出本页</translation>
    </message>
    <message>
        <source>First</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Invalid page number!</source>
        <translation>无效的页码！</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>尾页</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>级别</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Reading alarms %1 of %2</source>
        <translation>正在读取报警 %1 / %2</translation>
    </message>
    <message>
        <source>Save Excel Files (*.xlsx)</source>
        <translation>Excel 文件 (*.xlsx)</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Succeed to export!</source>
        <translation>导出成功！</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Writing alarms %1 of %2</source>
        <translation>正在写入报警 %1 / %2</translation>
    </message>
    <message>
        <source>no records</source>
        <translation>无记录</translation>
    </message>
    <message>
        <source>page %1 of %2, total %3</source>
        <translation>第 %1 页，共 %2 页，总计 %3 条</translation>
    </message>
    <message>
        <source>Failed to export!</source>
        <translation>导出失败！</translation>
    </message>
    <message>
        <source>Too many alarms for one sheet!</source>
        <translation>报警数量超出单个表格的容量！</translation>
    </message>
    <message>
        <source>notice level</source>
        <translation>提示级</translation>
    </message>
    <message>
        <source>normal level</source>
        <translation>一般级</translation>
    </message>
    <message>
        <source>important level</source>
        <translation>重要级</translation>
    </message>
    <message>
        <source>alarm level</source>
        <translation>报警级</translation>
    </message>
</context>
<context>
    <name>RightEventTypeWidget</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Dispose Status:</source>
        <translation>处理状态：</translation>
    </message>
    <message>
        <source>End time must be greater than or equal to start time!</source>
        <translation>结束时间必须大于或等于开始时间！</translation>
    </message>
    <message>
        <source>Event type:</source>
        <translation>事件类型：</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Select channel,please!</source>
        <translation>请选择通道！</translation>
    </message>
    <message>
        <source>Time is not a valid time!</source>
        <translation>时间无效！</translation>
    </message>
</context>
<context>
    <name>EventDealwithMainWidget</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史记录</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>HistoryWidget</name>
    <message>
        <source>Clear all histories, really?</source>
        <translation>确定清除全部历史？</translation>
    </message>
    <message>
        <source>Delete it, really?</source>
        <translation>确定删除？</translation>
    </message>
    <message>
        <source>Select an item, please!</source>
        <translation>请选择一项！</translation>
    </message>
    <message>
        <source>channel not exists!</source>
        <translation>通道不存在！</translation>
    </message>
    <message>
        <source>delete all items</source>
        <translation>删除全部</translation>
    </message>
    <message>
        <source>delete item</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>DealwithTabWidget</name>
    <message>
        <source>Detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>联动</translation>
    </message>
    <message>
        <source>Make sure to close?</source>
        <translation>确定关闭？</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>监视</translation>
    </message>
</context>
<context>
    <name>EventDealwithWidget</name>
    <message>
        <source>Alarm Receipt</source>
        <translation>报警回执</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>通道：</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>设备：</translation>
    </message>
    <message>
        <source>Dispose:</source>
        <translation>处理：</translation>
    </message>
    <message>
        <source>Disposed</source>
        <translation>已处理</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>Event Detail</source>
        <translation>事件详情</translation>
    </message>
    <message>
        <source>Failed to save the alarm handling!</source>
        <translation>报警处理保存失败！</translation>
    </message>
    <message>
        <source>Handing</source>
        <translation>处理中</translation>
    </message>
    <message>
        <source>Ignored</source>
        <translation>已忽略</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Operation Time:</source>
        <translation>操作时间：</translation>
    </message>
    <message>
        <source>Operator:</source>
        <translation>操作员：</translation>
    </message>
    <message>
        <source>Opinion:</source>
        <translation>意见：</translation>
    </message>
    <message>
        <source>Send mail fail!</source>
        <translation>邮件发送失败！</translation>
    </message>
    <message>
        <source>Send mail success!</source>
        <translation>邮件发送成功！</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Upgrade alarm failed!</source>
        <translation>报警升级失败！</translation>
    </message>
    <message>
        <source>Upgrade alarm success!</source>
        <translation>报警升级成功！</translation>
    </message>
</context>
<context>
    <name>BottomWidget</name>
    <message>
        <source>Alarm sound</source>
        <translation>报警声音</translation>
    </message>
    <message>
        <source>Alarm:</source>
        <translation>报警：</translation>
    </message>
    <message>
        <source>Current User:</source>
        <translation>当前用户：</translation>
    </message>
    <message>
        <source>Important:</source>
        <translation>重要：</translation>
    </message>
    <message>
        <source>Normal:</source>
        <translation>一般：</translation>
    </message>
    <message>
        <source>Notice:</source>
        <translation>提示：</translation>
    </message>
    <message>
        <source>Pause refresh</source>
        <translation>暂停刷新</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>全部：</translation>
    </message>
</context>
</TS>
